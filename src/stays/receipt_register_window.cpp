/*
 * Builds the 領収書発行控え window: five search fields above a read-only grid, with the function-key bar
 * below. search turns the field texts into a ReceiptSearch and reads the matching register rows
 * and their payments. Only when both reads succeed does it replace m_rows and m_payments and
 * refill the grid, so F5 and F6 always work from the list on screen. showCopy checks the selected
 * row's archived PDF, writes a stamped copy into the output folder and previews it; writeCsv saves
 * m_rows as CSV in the same folder.
 */
#include "stays/receipt_register_window.h"

#include "files/saved_file.h"
#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "forms/modal.h"
#include "grid/grid.h"
#include "ime/input_mode.h"
#include "messages/message_box.h"
#include "pdfpreview/pdf_copy_stamp.h"
#include "pdfpreview/pdf_preview_dialog.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "stays/receipt_issue.h"
#include "stays/receipt_list.h"
#include "zulcom/app_folder.h"

#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// The list shows the register's columns but the PDF's name.
QStringList shownColumns(QStringList cells) {
    // Removes index 9 of the eleven columns that ReceiptListCells gives; the ten cells left line
    // up with the ten widths in the constructor.
    cells.removeAt(kReceiptListPdfColumn);
    return cells;
}

} // namespace

ReceiptRegisterWindow::ReceiptRegisterWindow(QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_RYOSYUHK"));
    setWindowTitle(QStringLiteral("領収書発行控え"));

    auto* conditions = new QGroupBox(QStringLiteral("検索条件"), this);
    auto* fields = new QGridLayout(conditions);
    // Holds the fields' names, labels and grid places. The index order matches m_fields (from, to,
    // min, max, addressee), which search relies on when it reads the texts.
    const struct {
        const char16_t* name;
        const char16_t* label;
        int row, column;
    } layout[] = {{u"TX_FROMDATE", u"発行日", 0, 0},
                  {u"TX_TODATEXX", u"～", 0, 2},
                  {u"TX_MINTOTAL", u"合計金額", 1, 0},
                  {u"TX_MAXTOTAL", u"～", 1, 2},
                  {u"TX_ADDRESSE", u"宛名", 2, 0}};
    for (int i = 0; i < 5; ++i) {
        auto* edit = new QLineEdit(conditions);
        edit->setObjectName(QString::fromUtf16(layout[i].name));
        // Only the addressee, index 4, takes 50 characters and gets setJapaneseInput true; the
        // date and amount fields take 20.
        edit->setMaxLength(i == 4 ? 50 : 20);
        setJapaneseInput(edit, i == 4);
        fields->addWidget(new QLabel(QString::fromUtf16(layout[i].label), conditions),
                          layout[i].row, layout[i].column);
        fields->addWidget(edit, layout[i].row, layout[i].column + 1);
        m_fields[i] = edit;
    }
    // Enter in the first of a range goes on to the second, as elsewhere; in the second and in
    // 宛名 it searches.
    for (QLineEdit* edit : {m_fields[1], m_fields[3], m_fields[4]})
        connect(edit, &QLineEdit::returnPressed, this, &ReceiptRegisterWindow::search);
    m_fields[0]->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    m_fields[1]->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    setEnterActsIn({m_fields[1], m_fields[3], m_fields[4]});
    fields->setColumnStretch(4, 1);

    SP_RYOSYUHK = new Grid(this);
    SP_RYOSYUHK->setObjectName(QStringLiteral("SP_RYOSYUHK"));
    const QStringList header = shownColumns(ReceiptListHeader());
    // Every column in sight on a 1280-pixel screen.
    const int widths[] = {88, 140, 190, 64, 96, 100, 64, 100, 170, 180};
    QList<GridColumn> columns;
    // Both bounds are checked, so a header with more or fewer entries than widths never reads past
    // either list.
    for (int col = 0; col < header.size() && col < int(std::size(widths)); ++col)
        columns.append({header[col], CellType::text(), widths[col]});
    defineColumns(*SP_RYOSYUHK, columns);
    SP_RYOSYUHK->setReadOnly(true);
    SP_RYOSYUHK->setRowSelect(true);
    // The grid starts with no rows until the first search.
    SP_RYOSYUHK->setMaxRows(0);

    auto* body = new QVBoxLayout(this);
    body->addWidget(conditions);
    body->addWidget(SP_RYOSYUHK, 1);
    body->addWidget(functionKeyBar());

    // Button indexes count from 0, so 2 is F3, 4 is F5, 5 is F6 and 11 is F12.
    setFunctionCaptions({{2, QStringLiteral("検索(F3)")},
                         {4, QStringLiteral("控え表示・印刷(F5)")},
                         {5, QStringLiteral("CSV出力(F6)")},
                         {11, QStringLiteral("戻る(F12)")}});
    connect(functionButton(2), &QPushButton::clicked, this, &ReceiptRegisterWindow::search);
    connect(functionButton(4), &QPushButton::clicked, this, &ReceiptRegisterWindow::showCopy);
    connect(functionButton(5), &QPushButton::clicked, this, &ReceiptRegisterWindow::writeCsv);
    SP_RYOSYUHK->setEnterActivates(true); // Enter shows the row's copy, as F5 does
    connect(SP_RYOSYUHK, &Grid::enterActivated, this, &ReceiptRegisterWindow::showCopy);
    // A double click first moves the active cell to the clicked row, because showCopy reads the
    // active row. Clicks outside rows 1 to MaxRows do nothing.
    connect(SP_RYOSYUHK, &Grid::doubleClickedAt, this, [this](int, int row) {
        if (row >= 1 && row <= SP_RYOSYUHK->MaxRows()) {
            SP_RYOSYUHK->setActiveCell(1, row);
            showCopy();
        }
    });

    CenterForm(*this);
    m_fields[0]->setFocus();
    setWindowState(Qt::WindowMaximized);
}

bool ReceiptRegisterWindow::search() {
    const auto texts =
        ReceiptSearchFromTexts(m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(),
                               m_fields[3]->text(), m_fields[4]->text());
    // Shows the message of the first field that cannot be read; the previous list stays.
    if (const QString* error = std::get_if<QString>(&texts)) {
        showMessage(*error, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    const std::optional<QList<RegisteredReceipt>> rows =
        FindReceipts(std::get<ReceiptSearch>(texts));
    // Payments are read only when the rows were read. If either read fails, search returns false
    // and m_rows, m_payments and the grid stay as they were.
    const std::optional<QHash<qint64, PaymentChoice>> payments =
        rows ? ReceiptListPayments(*rows) : std::nullopt;
    if (!payments)
        return false;
    m_rows = *rows;
    m_payments = *payments;
    // Grid rows and columns count from 1, so row 1 shows m_rows[0].
    SP_RYOSYUHK->setMaxRows(int(m_rows.size()));
    for (int row = 1; row <= m_rows.size(); ++row) {
        const QStringList cells = shownColumns(ReceiptListCells(m_rows[row - 1], m_payments));
        for (int col = 1; col <= cells.size(); ++col)
            SetCellText(*SP_RYOSYUHK, col, row, cells[col - 1]);
    }
    if (m_rows.isEmpty())
        showMessage(QStringLiteral("該当する領収書がありません。"), MsgButtons::Ok,
                    MsgIcon::Information);
    else
        SP_RYOSYUHK->setActiveCell(1, 1);
    return true;
}

void ReceiptRegisterWindow::showCopy() {
    const int row = SP_RYOSYUHK->activeRow();
    // The active row is checked against m_rows and not against the grid, so an empty list or no
    // selection gives the message.
    if (row < 1 || row > m_rows.size()) {
        showMessage(QStringLiteral("領収書が選択されていません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    const RegisteredReceipt& receipt = m_rows[row - 1];
    // The PDF is checked before any copy is written, and its problem text is shown unchanged.
    if (const QString problem = ReceiptPdfProblem(receipt); !problem.isEmpty()) {
        showMessage(problem, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // A copy marked as such: printed again, it never passes for the receipt itself.
    SpreadsheetPrinter printer(appFolder());
    // The name carries the serial and the time to the second, so copies of one receipt made at
    // different times sit side by side.
    const QString copy =
        QDir(printer.outputFolder())
            .filePath(QStringLiteral("控え_") + ReceiptSerialText(receipt.serial) +
                      QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmmss")) +
                      QStringLiteral(".pdf"));
    if (!QDir().mkpath(printer.outputFolder()) ||
        // The PDF may hold the other receipts issued with it, each with its own number.
        !WriteStampedPdfCopy(QDir(ReceiptArchiveFolder()).filePath(receipt.pdfName), copy,
                             QStringLiteral("控え（再印刷）"), VoidedReceiptMark(receipt))) {
        showMessage(QStringLiteral("領収書の控えを作成できませんでした。\n") +
                        QDir::toNativeSeparators(copy),
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Set only when the copy was written.
    m_lastCopy = copy;
    PdfPreviewDialog preview(copy, printer, this);
    showModal(preview);
}

void ReceiptRegisterWindow::writeCsv() {
    SpreadsheetPrinter printer(appFolder());
    const QString path =
        QDir(printer.outputFolder())
            .filePath(QStringLiteral("領収書発行控え_") +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                      QStringLiteral(".csv"));
    // A folder that cannot be made fails the save, which tells why.
    QDir().mkpath(printer.outputFolder());
    QString error;
    // Writes m_rows as the last successful search left it; before any search, m_rows is empty.
    if (!saveFile(path, ReceiptListCsv(m_rows, m_payments), error)) {
        showMessage(QStringLiteral("CSVファイルを保存できませんでした。\n") +
                        QDir::toNativeSeparators(path) + u'\n' + error,
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    m_lastCsv = path;
    showMessage(QStringLiteral("一覧をCSVファイルに保存しました。\n") +
                    QDir::toNativeSeparators(path),
                MsgButtons::Ok, MsgIcon::Information);
}

} // namespace kvx
