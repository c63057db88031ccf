#include "forms/grid_printing.h"

#include "grid/grid.h"
#include "messages/message_box.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "zulcom/app_folder.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace kvx {

namespace {

// A file another program holds open is given up on after this long.
constexpr int kDeleteTimeLimitMs = 3000;
constexpr int kDeleteRetryMs = 100;

void removeTemporaryFile(const QString& path) {
    const QDeadlineTimer deadline(kDeleteTimeLimitMs);
    while (QFile::exists(path) && !QFile::remove(path) && !deadline.hasExpired())
        QThread::msleep(kDeleteRetryMs);
}

} // namespace

bool PrintGridViaSpreadsheet(Grid& grid, const QString& sheetName) {
    const QString path = withTrailingSeparator(QDir::tempPath()) +
                         QStringLiteral("ORIBAN_PRINT_TEMP_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")) +
                         QStringLiteral(".xlsx");
    if (!grid.ExportToExcel(path, sheetName)) {
        removeTemporaryFile(path);
        showMessage(QStringLiteral("印刷処理中にエラーが発生しました。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return false;
    }
    SpreadsheetPrinter printer(appFolder());
    const QString pdf = printer.renderPdf(path);
    const bool printed = !pdf.isEmpty() && printer.printPdf(pdf);
    removeTemporaryFile(path);
    return printed;
}

} // namespace kvx
