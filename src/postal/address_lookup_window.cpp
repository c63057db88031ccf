#include "postal/address_lookup_window.h"

#include "forms/form_layout.h"
#include "ime/input_mode.h"
#include "messages/message_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

QPushButton* namedButton(const char16_t* name, const char16_t* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf16(caption), parent);
    button->setObjectName(QString::fromUtf16(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

AddressLookupWindow::AddressLookupWindow(const AddressQuery& query, QWidget* parent)
    : QDialog(parent), m_query(query) {
    setObjectName(QStringLiteral("FR_ADRSSELX"));
    setWindowTitle(QStringLiteral("住所選択"));

    auto* caption = new QLabel(QStringLiteral("顧客情報入力内容"), this);
    caption->setObjectName(QStringLiteral("LB_ADRSINFO"));
    TX_USRADRS1 = new QLineEdit(this);
    TX_USRADRS1->setObjectName(QStringLiteral("TX_USRADRS1"));
    TX_USRADRS2 = new QLineEdit(this);
    TX_USRADRS2->setObjectName(QStringLiteral("TX_USRADRS2"));
    for (QLineEdit* box : {TX_USRADRS1, TX_USRADRS2})
        setJapaneseInput(box, true);
    LS_ADRSLIST = new QListWidget(this);
    LS_ADRSLIST->setObjectName(QStringLiteral("LS_ADRSLIST"));
    BT_SELECTXX = namedButton(u"BT_SELECTXX", u"選択", this);
    BT_RESRCHXX = namedButton(u"BT_RESRCHXX", u"再検索", this);
    BT_CANCELXX = namedButton(u"BT_CANCELXX", u"中止", this);

    auto* address = new QHBoxLayout;
    address->addWidget(TX_USRADRS1, 1);
    address->addWidget(TX_USRADRS2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {BT_SELECTXX, BT_RESRCHXX, BT_CANCELXX})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(address);
    layout->addWidget(LS_ADRSLIST, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(BT_SELECTXX, &QPushButton::clicked, this, &AddressLookupWindow::select);
    connect(BT_RESRCHXX, &QPushButton::clicked, this, &AddressLookupWindow::SearchByAddress);
    connect(BT_CANCELXX, &QPushButton::clicked, this, &QDialog::reject);
    // Enter or a double click on an entry chooses it, as 選択 does.
    connect(LS_ADRSLIST, &QListWidget::itemActivated, this, [this] {
        if (BT_SELECTXX->isEnabled())
            select();
    });

    CenterForm(*this);
    if (m_query.by == AddressQuery::By::PostNo) {
        // The address boxes are not used here, so neither is the search by them.
        caption->hide();
        TX_USRADRS1->hide();
        TX_USRADRS2->hide();
        BT_RESRCHXX->hide();
        SearchByPostNo();
    } else {
        TX_USRADRS1->setText(m_query.adrs1);
        TX_USRADRS2->setText(m_query.adrs2);
        SearchByAddress();
    }
}

void AddressLookupWindow::SearchByPostNo() {
    showResult(
        kvx::SearchByPostNo(m_query.postNo),
        QStringLiteral("指定の郵便番号に対する住所が見つかりませんでした。"),
        QStringLiteral("郵便番号での検索結果が200件を超えました。郵便番号指定のケタ数を増やし"
                       "て再実行してください。"));
}

void AddressLookupWindow::SearchByAddress() {
    showResult(kvx::SearchByAddress(TX_USRADRS1->text(), TX_USRADRS2->text()),
               QStringLiteral("指定の住所に対する郵便番号が見つかりませんでした。"),
               QStringLiteral("住所での検索結果が200件を超えました。住所指定を詳細にしてから再実行"
                              "してください。"));
}

void AddressLookupWindow::showResult(const AddressSearch& search, const QString& notFound,
                                     const QString& tooMany) {
    if (search.outcome == AddressSearch::Outcome::Failed)
        return; // the session told why; the list stays as it was
    LS_ADRSLIST->clear();
    m_entries = search.entries;
    if (search.outcome != AddressSearch::Outcome::Found) {
        BT_SELECTXX->setEnabled(false);
        showMessage(search.outcome == AddressSearch::Outcome::NotFound ? notFound : tooMany,
                    MsgButtons::Ok, MsgIcon::Exclamation);
        (!TX_USRADRS2->isHidden() ? TX_USRADRS2 : static_cast<QWidget*>(BT_CANCELXX))->setFocus();
        return;
    }
    for (const AddressEntry& entry : m_entries)
        LS_ADRSLIST->addItem(AddressEntryText(entry));
    BT_SELECTXX->setEnabled(true);
    LS_ADRSLIST->setCurrentRow(0);
    LS_ADRSLIST->setFocus();
}

void AddressLookupWindow::select() {
    const int row = LS_ADRSLIST->currentRow();
    if (row < 0 || row >= m_entries.size() || !LS_ADRSLIST->currentItem()->isSelected()) {
        showMessage(QStringLiteral("データが未選択です。"), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    m_chosen = m_entries[row];
    accept();
}

} // namespace kvx
