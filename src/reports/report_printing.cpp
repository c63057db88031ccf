#include "reports/report_printing.h"

#include "messages/message_box.h"
#include "reports/report_settings.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "spreadsheet/workbook.h"
#include "zulcom/app_folder.h"

#include <QDir>
#include <QFile>

namespace kvx {

namespace {

bool tell(const QString& message) {
    showMessage(message, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

// The rendered PDF goes to the printer, or becomes the file asked for.
bool sendOut(SpreadsheetPrinter& printer, const QString& pdf, const PrintTarget& target) {
    if (pdf.isEmpty())
        return false;
    if (target.pdfFile.isEmpty())
        return printer.printPdf(pdf, target.printer);
    QFile::remove(target.pdfFile);
    if (!QFile::rename(pdf, target.pdfFile) &&
        !(QFile::copy(pdf, target.pdfFile) && QFile::remove(pdf)))
        return tell(QStringLiteral("PDFファイルを保存できません。\n") +
                    QDir::toNativeSeparators(target.pdfFile));
    return true;
}

} // namespace

bool printReportSheet(const QString& templateFile, const ReportSheet& sheet,
                      const PrintTarget& target) {
    Workbook book;
    if (!book.open(reportTemplatePath(templateFile)))
        return tell(book.errorString());
    Worksheet* page = book.activeSheet();
    if (!page)
        return tell(book.errorString());
    if (!writeCells(*page, sheet.cells) ||
        (!sheet.framedRange.isEmpty() && !page->setThinBorders(sheet.framedRange)))
        return tell(QStringLiteral("帳票に値を書き込めませんでした。"));
    SpreadsheetPrinter printer(appFolder());
    return sendOut(printer, printer.renderPdf(book, *page), target);
}

PrintOutcome printSheetCopies(const QString& templateFile, const QList<KeyedCells>& pages,
                              const PrintTarget& target,
                              const std::function<bool(int filled)>& proceed) {
    if (pages.isEmpty()) {
        tell(QStringLiteral("印刷対象が0件です。"));
        return PrintOutcome::Failed;
    }
    Workbook book;
    if (!book.open(reportTemplatePath(templateFile)) || !book.activeSheet()) {
        tell(book.errorString());
        return PrintOutcome::Failed;
    }
    const QString form = book.activeSheet()->name();
    QList<const Worksheet*> sheets;
    for (const KeyedCells& page : pages) {
        Worksheet* sheet = book.appendSheetCopy(form, page.key);
        if (!sheet || !writeCells(*sheet, page.cells)) {
            tell(sheet ? QStringLiteral("帳票に値を書き込めませんでした。") : book.errorString());
            return PrintOutcome::Failed;
        }
        sheets.append(sheet);
        if (proceed && !proceed(int(sheets.size())))
            return PrintOutcome::Cancelled;
    }
    SpreadsheetPrinter printer(appFolder());
    const QString pdf = printer.renderPdf(book, sheets);
    if (pdf.isEmpty())
        return PrintOutcome::Failed;
    if (proceed && !proceed(int(sheets.size()))) {
        QFile::remove(pdf);
        return PrintOutcome::Cancelled;
    }
    return sendOut(printer, pdf, target) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace kvx
