#include "forms/workbook_preview.h"

#include "forms/modal.h"
#include "messages/message_box.h"
#include "pdfpreview/pdf_preview_dialog.h"
#include "spreadsheet/new_workbook.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "zulcom/app_folder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace kvx {

void PreviewNewWorkbook(QWidget* parent, const QString& fileName,
                        const std::function<void(NewWorkbook&)>& fill,
                        const std::function<void(const QString& pdf)>& rendered) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(fileName);
    NewWorkbook book;
    fill(book);
    if (!folder.isValid() || !book.save(path)) {
        showMessage(folder.isValid() ? book.errorString() : folder.errorString(), MsgButtons::Ok,
                    MsgIcon::Critical);
        return;
    }
    SpreadsheetPrinter printer(appFolder());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString pdf = printer.renderPdf(path);
    QApplication::restoreOverrideCursor();
    if (pdf.isEmpty())
        return;
    if (rendered)
        rendered(pdf);
    PdfPreviewDialog preview(pdf, printer, parent);
    showModal(preview);
}

void PreviewDrawnPdf(QWidget* parent, const QString& baseName, const QByteArray& pdf) {
    if (pdf.isEmpty()) {
        showMessage(QStringLiteral("印刷データを作成できませんでした。"), MsgButtons::Ok,
                    MsgIcon::Critical);
        return;
    }
    SpreadsheetPrinter printer(appFolder());
    const QString path = printer.keepPdf(baseName, pdf);
    if (path.isEmpty())
        return;
    PdfPreviewDialog preview(path, printer, parent);
    showModal(preview);
}

} // namespace kvx
