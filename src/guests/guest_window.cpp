#include "guests/guest_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "grid/grid.h"
#include "postal/address_lookup.h"
#include "postal/address_search.h"
#include "guests/stay_history.h"
#include "ime/ime_read_capture.h"
#include "ime/input_mode.h"
#include "ime/kana_width.h"
#include "messages/message_box.h"
#include "zulcom/session_state.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

enum HistoryColumn { CheckIn = 1, CheckOut, Adults, Children, Amount, Tax, Total, LodgingTax };

QLineEdit* namedEdit(const QString& name, bool japanese, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    setJapaneseInput(edit, japanese);
    return edit;
}

QPushButton* namedButton(const char16_t* name, const char16_t* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf16(caption), parent);
    button->setObjectName(QString::fromUtf16(name));
    button->setAutoDefault(false);
    return button;
}

QString yenText(Currency amount) {
    return QString::number(amount.roundedYen());
}

} // namespace

GuestWindow::GuestWindow(RecordMode mode, const QString& guestId, QWidget* parent)
    : FunctionKeyForm(parent), m_mode(mode),
      m_guestId(mode == RecordMode::New ? QString() : guestId) {
    setObjectName(QStringLiteral("FR_USRMNTXX"));
    setWindowTitle(QStringLiteral("顧客情報編集"));

    FM_RIYODATA = new QGroupBox(this);
    FM_RIYODATA->setObjectName(QStringLiteral("FM_RIYODATA"));
    for (int i = 0; i < 2; ++i)
        TX_USERNAME[i] = namedEdit(QStringLiteral("TX_USERNAME_%1").arg(i), true, FM_RIYODATA);
    TX_USERKANA = namedEdit(QStringLiteral("TX_USERKANA"), true, FM_RIYODATA);
    TX_POSTNOXX = namedEdit(QStringLiteral("TX_POSTNOXX"), false, FM_RIYODATA);
    CB_USRADRS1 = new QComboBox(FM_RIYODATA);
    CB_USRADRS1->setObjectName(QStringLiteral("CB_USRADRS1"));
    CB_USRADRS1->setEditable(true);
    CB_USRADRS1->setInsertPolicy(QComboBox::NoInsert);
    CB_USRADRS1->setMaxVisibleItems(20);
    setJapaneseInput(CB_USRADRS1, true);
    TX_USRADRS2 = namedEdit(QStringLiteral("TX_USRADRS2"), true, FM_RIYODATA);
    TX_USRADRS3 = namedEdit(QStringLiteral("TX_USRADRS3"), true, FM_RIYODATA);
    TX_USRTELNO = namedEdit(QStringLiteral("TX_USRTELNO"), false, FM_RIYODATA);
    TX_USRFAXNO = namedEdit(QStringLiteral("TX_USRFAXNO"), false, FM_RIYODATA);
    TX_KEITAINO = namedEdit(QStringLiteral("TX_KEITAINO"), false, FM_RIYODATA);
    TX_MAILADR1 = namedEdit(QStringLiteral("TX_MAILADR1"), false, FM_RIYODATA);
    TX_MAILADR2 = namedEdit(QStringLiteral("TX_MAILADR2"), false, FM_RIYODATA);
    CB_DMSENDXX = new QComboBox(FM_RIYODATA);
    CB_DMSENDXX->setObjectName(QStringLiteral("CB_DMSENDXX"));
    BT_POSTSRCH = namedButton(u"BT_POSTSRCH", u"郵便番号→住所検索", FM_RIYODATA);
    BT_ADRSSRCH = namedButton(u"BT_ADRSSRCH", u"住所→郵便番号検索", FM_RIYODATA);

    auto* fields = new QGridLayout(FM_RIYODATA);
    int row = 0;
    auto label = [&](const char16_t* text) {
        fields->addWidget(new QLabel(QString::fromUtf16(text), FM_RIYODATA), row, 0);
    };
    label(u"顧客氏名（姓/名）");
    fields->addWidget(TX_USERNAME[0], row, 1);
    fields->addWidget(TX_USERNAME[1], row++, 2);
    label(u"顧客カナ");
    fields->addWidget(TX_USERKANA, row++, 1, 1, 2);
    label(u"郵便番号");
    fields->addWidget(TX_POSTNOXX, row, 1);
    fields->addWidget(BT_POSTSRCH, row++, 3);
    label(u"住所");
    fields->addWidget(CB_USRADRS1, row, 1);
    fields->addWidget(BT_ADRSSRCH, row++, 3);
    fields->addWidget(TX_USRADRS2, row++, 1, 1, 3);
    fields->addWidget(TX_USRADRS3, row++, 1, 1, 3);
    label(u"電話番号");
    fields->addWidget(TX_USRTELNO, row++, 1);
    label(u"FAX番号");
    fields->addWidget(TX_USRFAXNO, row++, 1);
    label(u"携帯番号");
    fields->addWidget(TX_KEITAINO, row++, 1);
    label(u"メールアドレス１");
    fields->addWidget(TX_MAILADR1, row++, 1, 1, 2);
    label(u"メールアドレス２");
    fields->addWidget(TX_MAILADR2, row++, 1, 1, 2);
    label(u"DM発行可否");
    fields->addWidget(CB_DMSENDXX, row++, 1);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(2, 2);
    fields->setColumnStretch(4, 1);

    SP_RIREKIXX = new Grid(this);
    SP_RIREKIXX->setObjectName(QStringLiteral("SP_RIREKIXX"));
    defineColumns(*SP_RIREKIXX, {{QStringLiteral("チェックイン"), CellType::text(), 110},
                                 {QStringLiteral("チェックアウト"), CellType::text(), 110},
                                 {QStringLiteral("大人人数"), CellType::number(0, 999), 80},
                                 {QStringLiteral("子供人数"), CellType::number(0, 999), 80},
                                 {QStringLiteral("利用金額（税抜）"), CellType::currency(), 140},
                                 {QStringLiteral("消費税"), CellType::currency(), 110},
                                 {QStringLiteral("利用金額総計"), CellType::currency(), 140},
                                 {QStringLiteral("うち宿泊税"), CellType::currency(), 110}});
    SP_RIREKIXX->setColumnHiddenAt(LodgingTax, true);
    SP_RIREKIXX->setReadOnly(true);
    SP_RIREKIXX->setRowSelect(true);
    auto* historyLabel = new QLabel(QStringLiteral("利用履歴"), this);
    historyLabel->setObjectName(QStringLiteral("LB_RIREKIXX"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FM_RIYODATA);
    layout->addWidget(historyLabel);
    layout->addWidget(SP_RIREKIXX, 1);
    layout->addWidget(functionKeyBar());

    setFunctionCaptions({{kAddressKey, QStringLiteral("住所検索(F2)")},
                         {kPostNoKey, QStringLiteral("郵便番号検索(F3)")},
                         {kCloseKey, QStringLiteral("終了(F12)")}});
    connect(functionButton(4), &QPushButton::clicked, this, &GuestWindow::pressF5);
    connect(functionButton(kAddressKey), &QPushButton::clicked, this,
            &GuestWindow::SearchAddressByPostNo);
    connect(functionButton(kPostNoKey), &QPushButton::clicked, this,
            &GuestWindow::SearchPostNoByAddress);
    LookUpOnEnter(*this, *TX_POSTNOXX, [this](const AddressEntry& entry) {
        showAddress(entry);
        TX_USRADRS3->setFocus(); // the house number comes next
    });
    connect(BT_POSTSRCH, &QPushButton::clicked, this, &GuestWindow::SearchAddressByPostNo);
    connect(BT_ADRSSRCH, &QPushButton::clicked, this, &GuestWindow::SearchPostNoByAddress);

    // Every change of a text marks the data edited; a choice from a list does not.
    for (QLineEdit* edit :
         {TX_USERNAME[0], TX_USERNAME[1], TX_USERKANA, TX_POSTNOXX, TX_USRADRS2, TX_USRADRS3,
          TX_USRTELNO, TX_USRFAXNO, TX_KEITAINO, TX_MAILADR1, TX_MAILADR2})
        connect(edit, &QLineEdit::textChanged, this, [this] { m_edited = true; });
    connect(CB_USRADRS1->lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
    for (QLineEdit* name : TX_USERNAME)
        name->installEventFilter(this);

    CenterForm(*this);
    InitGuestScreen();
    if (m_mode != RecordMode::New)
        LoadGuest();
    m_edited = false;
    // The clerk starts typing the name at once (else the first button, 保存, has the focus).
    if (m_mode != RecordMode::Delete)
        TX_USERNAME[0]->setFocus();
    setWindowState(Qt::WindowMaximized);
}

void GuestWindow::InitGuestScreen() {
    const bool deleting = m_mode == RecordMode::Delete;
    setFunctionCaption(4, deleting ? QStringLiteral("削除(F5)") : QStringLiteral("保存(F5)"));
    FM_RIYODATA->setEnabled(!deleting);
    for (int lookup : {kAddressKey, kPostNoKey})
        functionButton(lookup)->setEnabled(!deleting);
    for (QLineEdit* edit :
         {TX_USERNAME[0], TX_USERNAME[1], TX_USERKANA, TX_POSTNOXX, TX_USRADRS2, TX_USRADRS3,
          TX_USRTELNO, TX_USRFAXNO, TX_KEITAINO, TX_MAILADR1, TX_MAILADR2})
        edit->clear();
    SP_RIREKIXX->setMaxRows(0);
    CB_DMSENDXX->clear();
    CB_DMSENDXX->addItems({QStringLiteral("送らない"), QStringLiteral("送る")});
    CB_DMSENDXX->setCurrentIndex(0);
    CB_USRADRS1->clear();
    CB_USRADRS1->addItems(Prefectures());
    CB_USRADRS1->setCurrentIndex(-1);
    CB_USRADRS1->setEditText(QString());
}

void GuestWindow::LoadGuest() {
    const std::optional<GuestRecord> guest = ReadGuest(m_guestId);
    if (!guest)
        return;
    showGuest(*guest);
    showHistory();
}

void GuestWindow::showHistory() {
    QList<StayHistoryRow> stays;
    ReadStayHistory(m_guestId, stays); // on a failure none, and the user was told
    SP_RIREKIXX->setMaxRows(int(stays.size()));
    // 宿泊税 only for a guest who paid it somewhere: the list stays as it was elsewhere.
    bool lodgingTax = false;
    for (int row = 1; row <= stays.size(); ++row) {
        const StayHistoryRow& stay = stays[row - 1];
        const QString values[] = {stay.checkIn.toString(QStringLiteral("yyyy/MM/dd")),
                                  stay.checkOut.toString(QStringLiteral("yyyy/MM/dd")),
                                  QString::number(stay.adults),
                                  QString::number(stay.children),
                                  yenText(stay.amount),
                                  yenText(stay.tax),
                                  yenText(stay.total),
                                  yenText(stay.lodgingTax)};
        for (int col = CheckIn; col <= LodgingTax; ++col)
            SetCellText(*SP_RIREKIXX, col, row, values[col - 1]);
        lodgingTax = lodgingTax || stay.lodgingTax != Currency();
    }
    SP_RIREKIXX->setColumnHiddenAt(LodgingTax, !lodgingTax);
}

void GuestWindow::showGuest(const GuestRecord& guest) {
    for (int i = 0; i <= int(GuestField::Mail2); ++i) {
        const auto field = GuestField(i);
        if (field == GuestField::Adrs1)
            CB_USRADRS1->setEditText(guest.text(field));
        else
            static_cast<QLineEdit*>(fieldWidget(field))->setText(guest.text(field));
    }
    CB_DMSENDXX->setCurrentIndex(guest.dmSend == 1 ? 1 : 0);
}

GuestRecord GuestWindow::typedGuest() const {
    GuestRecord guest;
    for (int i = 0; i <= int(GuestField::Mail2); ++i) {
        const auto field = GuestField(i);
        guest.text(field) = field == GuestField::Adrs1
                                ? CB_USRADRS1->currentText()
                                : static_cast<QLineEdit*>(fieldWidget(field))->text();
    }
    guest.dmSend = CB_DMSENDXX->currentIndex();
    return guest;
}

QWidget* GuestWindow::fieldWidget(GuestField field) const {
    switch (field) {
    case GuestField::Name1:
        return TX_USERNAME[0];
    case GuestField::Name2:
        return TX_USERNAME[1];
    case GuestField::Kana:
        return TX_USERKANA;
    case GuestField::PostNo:
        return TX_POSTNOXX;
    case GuestField::Adrs1:
        return CB_USRADRS1;
    case GuestField::Adrs2:
        return TX_USRADRS2;
    case GuestField::Adrs3:
        return TX_USRADRS3;
    case GuestField::TelNo:
        return TX_USRTELNO;
    case GuestField::FaxNo:
        return TX_USRFAXNO;
    case GuestField::Keitai:
        return TX_KEITAINO;
    case GuestField::Mail1:
        return TX_MAILADR1;
    case GuestField::Mail2:
        break;
    }
    return TX_MAILADR2;
}

bool GuestWindow::SaveGuest() {
    if (showMessage(QStringLiteral("編集したデータを保存しますか。"), MsgButtons::OkCancel,
                    MsgIcon::Information) != MsgResult::Ok)
        return false;
    const GuestRecord guest = typedGuest();
    if (const std::optional<GuestInputError> error = CheckGuestInput(guest)) {
        showMessage(error->message, MsgButtons::Ok, MsgIcon::Exclamation);
        fieldWidget(error->field)->setFocus();
        return false;
    }
    if (m_mode == RecordMode::New) {
        const QString id = InsertGuest(guest);
        if (id.isEmpty())
            return false;
        m_guestId = id;
        return true;
    }
    return UpdateGuest(m_guestId, guest);
}

bool GuestWindow::DeleteGuest() {
    for (const QString& question :
         {QStringLiteral("表示データを削除しますか。"),
          QStringLiteral("表示データを削除すると、顧客の利用履歴も全て削除されます。本当によろしい"
                         "ですか。")}) {
        if (showMessage(question, MsgButtons::OkCancel, MsgIcon::Information, SYSTEM_TITLE,
                        kCancelPreselected) != MsgResult::Ok)
            return false;
    }
    const std::optional<RegisterRemoval> removal = DeleteGuestWithStays(m_guestId);
    if (removal)
        m_registerKept = RegisterKeptMessage(*removal);
    return removal.has_value();
}

void GuestWindow::pressF5() {
    if (m_mode == RecordMode::Delete) {
        if (DeleteGuest()) {
            showMessage(QStringLiteral("正常に削除しました。"), MsgButtons::Ok,
                        MsgIcon::Information);
            if (!m_registerKept.isEmpty())
                showMessage(m_registerKept, MsgButtons::Ok, MsgIcon::Information);
            markChanged();
        }
        close();
        return;
    }
    if (!SaveGuest())
        return;
    showMessage(QStringLiteral("正常に保存しました。"), MsgButtons::Ok, MsgIcon::Information);
    m_mode = RecordMode::Edit;
    m_edited = false;
    markChanged();
}

void GuestWindow::SearchAddressByPostNo() {
    const std::optional<AddressEntry> entry =
        LookUpAddress({AddressQuery::By::PostNo, TX_POSTNOXX->text(), {}, {}}, this);
    if (!entry || entry->adrs1.isEmpty() || AddressRest(*entry).isEmpty())
        return;
    showAddress(*entry);
}

void GuestWindow::showAddress(const AddressEntry& entry) {
    if (CB_USRADRS1->currentText() != entry.adrs1)
        m_edited = true;
    CB_USRADRS1->setEditText(entry.adrs1);
    TX_USRADRS2->setText(AddressRest(entry));
}

void GuestWindow::SearchPostNoByAddress() {
    const std::optional<AddressEntry> entry = LookUpAddress(
        {AddressQuery::By::Address, {}, CB_USRADRS1->currentText(), TX_USRADRS2->text()}, this);
    if (entry && !entry->postNo.isEmpty())
        TX_POSTNOXX->setText(HyphenatedPostNo(entry->postNo));
}

bool GuestWindow::eventFilter(QObject* watched, QEvent* event) {
    for (QLineEdit* name : TX_USERNAME) {
        if (watched != name)
            continue;
        if (event->type() == QEvent::FocusIn)
            nameFocusIn(name);
        else if (event->type() == QEvent::FocusOut)
            nameFocusOut();
    }
    return FunctionKeyForm::eventFilter(watched, event);
}

void GuestWindow::nameFocusIn(QLineEdit* name) {
    name->selectAll();
    StartImeReadCapture(name, m_reading);
    m_capturing = true;
}

void GuestWindow::nameFocusOut() {
    if (!m_capturing)
        return;
    m_capturing = false;
    StopImeReadCapture();
    // The readings follow what the kana field already holds; nothing is removed.
    if (!m_reading.isEmpty())
        TX_USERKANA->setText(TX_USERKANA->text() + toFullWidth(m_reading));
}

void GuestWindow::closeEvent(QCloseEvent* event) {
    if (m_edited &&
        showMessage(
            QStringLiteral("表示中のデータは編集されています。変更を破棄して終了しますか？"),
            MsgButtons::OkCancel, MsgIcon::Exclamation) != MsgResult::Ok) {
        event->ignore();
        return;
    }
    if (m_capturing) {
        StopImeReadCapture();
        m_capturing = false;
    }
    FunctionKeyForm::closeEvent(event);
}

} // namespace kvx
