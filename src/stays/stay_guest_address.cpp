#include "stays/stay_guest_address.h"

#include "forms/function_key_form.h"
#include "postal/address_lookup.h"
#include "guests/guest_record.h"
#include "ime/input_mode.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace kvx {

namespace {

QLineEdit* addressEdit(const QString& name, int maxLength, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setPlaceholderText(hint);
    return edit;
}

} // namespace

StayGuestAddress::StayGuestAddress(FunctionKeyForm& form, QWidget* parent)
    : QWidget(parent), TX_POSTNOXX(addressEdit(QStringLiteral("TX_POSTNOXX"), 10,
                                               QStringLiteral("Enterで住所検索"), this)),
      CB_USRADRS1(new QComboBox(this)),
      TX_USRADRS2(
          addressEdit(QStringLiteral("TX_USRADRS2"), 50, QStringLiteral("市区町村・町域"), this)),
      TX_USRADRS3(
          addressEdit(QStringLiteral("TX_USRADRS3"), 50, QStringLiteral("番地・建物"), this)) {
    setObjectName(QStringLiteral("FM_USRADRS"));
    CB_USRADRS1->setObjectName(QStringLiteral("CB_USRADRS1"));
    CB_USRADRS1->setEditable(true);
    CB_USRADRS1->setInsertPolicy(QComboBox::NoInsert);
    CB_USRADRS1->setMaxVisibleItems(20);
    CB_USRADRS1->addItems(Prefectures());
    CB_USRADRS1->lineEdit()->setMaxLength(20); // the guest record's prefecture column
    setJapaneseInput(TX_POSTNOXX, false);
    for (QWidget* japanese :
         {static_cast<QWidget*>(CB_USRADRS1), static_cast<QWidget*>(TX_USRADRS2),
          static_cast<QWidget*>(TX_USRADRS3)})
        setJapaneseInput(japanese, true);
    TX_POSTNOXX->setFixedWidth(120);
    CB_USRADRS1->setFixedWidth(110);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("郵便番号"), this));
    row->addWidget(TX_POSTNOXX);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("住所"), this));
    row->addWidget(CB_USRADRS1);
    row->addWidget(TX_USRADRS2, 3);
    row->addWidget(TX_USRADRS3, 2);
    setTabOrder(TX_POSTNOXX, CB_USRADRS1);
    setTabOrder(CB_USRADRS1, TX_USRADRS2);
    setTabOrder(TX_USRADRS2, TX_USRADRS3);

    for (QLineEdit* edit : {TX_POSTNOXX, CB_USRADRS1->lineEdit(), TX_USRADRS2, TX_USRADRS3})
        connect(edit, &QLineEdit::textEdited, this, &StayGuestAddress::edited);
    LookUpOnEnter(form, *TX_POSTNOXX, [this](const AddressEntry& entry) {
        CB_USRADRS1->setEditText(entry.adrs1);
        TX_USRADRS2->setText(AddressRest(entry));
        emit edited();
        TX_USRADRS3->setFocus(); // the house number comes next
    });
    clear();
}

void StayGuestAddress::clear() {
    for (QLineEdit* edit : {TX_POSTNOXX, TX_USRADRS2, TX_USRADRS3})
        edit->clear();
    CB_USRADRS1->setCurrentIndex(-1);
    CB_USRADRS1->setEditText(QString());
    setOpen(true);
}

void StayGuestAddress::showGuest(const QString& guestId) {
    const GuestRecord guest = ReadGuest(guestId).value_or(GuestRecord());
    TX_POSTNOXX->setText(guest.postNo);
    CB_USRADRS1->setEditText(guest.adrs1);
    TX_USRADRS2->setText(guest.adrs2);
    TX_USRADRS3->setText(guest.adrs3);
    setOpen(false);
}

void StayGuestAddress::setOpen(bool open) {
    m_open = open;
    for (QWidget* field : {static_cast<QWidget*>(TX_POSTNOXX), static_cast<QWidget*>(CB_USRADRS1),
                           static_cast<QWidget*>(TX_USRADRS2), static_cast<QWidget*>(TX_USRADRS3)})
        field->setEnabled(open);
}

void StayGuestAddress::writeInto(StayHeader& header) const {
    header.postNo = TX_POSTNOXX->text();
    header.address1 = CB_USRADRS1->currentText();
    header.address2 = TX_USRADRS2->text();
    header.address3 = TX_USRADRS3->text();
}

} // namespace kvx
