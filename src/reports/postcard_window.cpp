#include "reports/postcard_window.h"

#include "messages/message_box.h"
#include "reports/postcards.h"
#include "reports/print_progress_dialog.h"
#include "reports/report_printing.h"
#include "spreadsheet/cups_printers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

namespace kvx {

PostcardWindow::PostcardWindow(QWidget* parent)
    : ReportWindow(QStringLiteral("FR_PRNDMXXX"), QStringLiteral("DM印刷"),
                   QStringLiteral("DM印刷を行います。\r\n"
                                  "印刷を行うにはプリンタを選択して、「印刷」ボタンを押下してくだ"
                                  "さい。"),
                   parent) {
    CB_PRINTERX = new QComboBox(this);
    CB_PRINTERX->setObjectName(QStringLiteral("CB_PRINTERX"));
    CB_PRINTERX->addItems(installedPrinters());
    CB_PRINTERX->setCurrentIndex(-1);
    // Without a printer the cards are kept as a PDF, as every other printout is.
    if (CB_PRINTERX->count() == 0)
        CB_PRINTERX->setPlaceholderText(QStringLiteral("なし（PDFファイルに保存）"));
    LS_DMUSERXX = new QListWidget(this);
    LS_DMUSERXX->setObjectName(QStringLiteral("LS_DMUSERXX"));
    LS_DMUSERXX->setSelectionMode(QAbstractItemView::MultiSelection);
    LS_DMUSERXX->setMinimumSize(480, 260);
    LS_DMUSERHD = new QListWidget(this);
    LS_DMUSERHD->setObjectName(QStringLiteral("LS_DMUSERHD"));
    LS_DMUSERHD->hide();
    TX_DMKENSUX = new QLineEdit(this);
    TX_DMKENSUX->setObjectName(QStringLiteral("TX_DMKENSUX"));
    TX_DMKENSUX->setReadOnly(true);
    TX_DMKENSUX->setAlignment(Qt::AlignRight);
    TX_DMKENSUX->setFixedWidth(110);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("プリンタ選択"), CB_PRINTERX);
    form->addRow(QStringLiteral("対象件数"), TX_DMKENSUX);
    inputArea()->addLayout(form);
    inputArea()->addWidget(LS_DMUSERXX, 1);
    connect(addButton(QStringLiteral("BT_SELALLXX"), QStringLiteral("全選択")),
            &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(addButton(QStringLiteral("BT_SELCLEAR"), QStringLiteral("全解除")),
            &QPushButton::clicked, this, [this] { selectAll(false); });
    finishLayout();
    connect(LS_DMUSERXX, &QListWidget::itemSelectionChanged, this, &PostcardWindow::showCount);
    loadGuests();
}

void PostcardWindow::loadGuests() {
    const auto guests = readDirectMailGuests();
    for (const DirectMailGuest& guest : guests.value_or(QList<DirectMailGuest>())) {
        LS_DMUSERXX->addItem(guest.listText);
        LS_DMUSERHD->addItem(guest.id);
    }
    selectAll(true);
    showCount(); // an empty list changes no selection
}

void PostcardWindow::showCount() {
    TX_DMKENSUX->setText(QLocale(QLocale::Japanese).toString(LS_DMUSERXX->selectedItems().size()) +
                         QStringLiteral("件"));
}

void PostcardWindow::selectAll(bool selected) {
    // One selection change for the whole list, so the count is made once.
    if (selected)
        LS_DMUSERXX->selectAll();
    else
        LS_DMUSERXX->clearSelection();
}

void PostcardWindow::print() {
    const bool hasPrinters = CB_PRINTERX->count() > 0;
    const QString printer = CB_PRINTERX->currentText();
    if (hasPrinters && (CB_PRINTERX->currentIndex() < 0 || printer.isEmpty())) {
        showMessage(QStringLiteral("プリンタが選択されていません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    QStringList ids;
    for (int i = 0; i < LS_DMUSERXX->count(); ++i) {
        if (LS_DMUSERXX->item(i)->isSelected())
            ids.append(LS_DMUSERHD->item(i)->text());
    }
    if (ids.isEmpty()) {
        showMessage(QStringLiteral("印刷対象が0件です。"), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (hasPrinters)
        showMessage(QStringLiteral("選択したプリンタ") + printer + QStringLiteral("にはがきを") +
                        QString::number(ids.size()) + QStringLiteral("枚セットしてください。"),
                    MsgButtons::Ok, MsgIcon::Information);

    // A guest deleted meanwhile is skipped; a failed query has been told.
    const auto read = readPostcards(ids);
    if (!read)
        return;
    const QList<KeyedCells>& cards = *read;
    if (cards.isEmpty()) {
        showMessage(QStringLiteral("印刷対象が0件です。"), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    PrintProgressDialog progress(this, QStringLiteral("PG_DMPRINTX"),
                                 QStringLiteral("はがきの印刷データを作成しています…"));
    printSheetCopies(kPostcardTemplate, cards, {printer, {}}, progress.progress());
}

} // namespace kvx
