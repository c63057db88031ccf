#include "guests/guest_list_printout.h"

#include "forms/modal.h"
#include "guests/guest_list_sheet.h"
#include "messages/message_box.h"
#include "pdfpreview/pdf_preview_dialog.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "zulcom/app_folder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace kvx {

void PrintGuestList(QWidget* parent) {
    const std::optional<GuestListSheet> sheet = ReadGuestList();
    if (!sheet)
        return;
    if (sheet->guests == 0) {
        showMessage(QStringLiteral("印刷対象データが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return;
    }
    // The workbook lives only until the preview closes; its name is the footer's "&F".
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("顧客一覧表.xlsx"));
    NewWorkbook book;
    FillGuestListBook(book, *sheet);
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
    PdfPreviewDialog preview(pdf, printer, parent);
    showModal(preview);
}

} // namespace kvx
