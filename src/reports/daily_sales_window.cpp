/*
 * The daily sales window: printing a valid date reads the report sheet and, only when one is made,
 * prints it through the daily sales template while a progress dialog is shown, with the dialog's
 * progress passed to the print call.
 */
#include "reports/daily_sales_window.h"

#include "reports/daily_sales.h"
#include "reports/print_progress_dialog.h"

namespace kvx {

DailySalesWindow::DailySalesWindow(QWidget* parent)
    : DateReportWindow(QStringLiteral("FR_DAILYPRN"), QStringLiteral("日次売上集計表印刷"),
                       QStringLiteral("日次売上集計表印刷を行います。\r\n"
                                      "印刷を行うには日付を指定し、"
                                      "「印刷」ボタンを押下してください。"),
                       parent) {}

void DailySalesWindow::printDate(QDate date) {
    if (const auto sheet = readDailySalesSheet(date)) {
        PrintProgressDialog progress(this, QStringLiteral("PG_DAILYXX"),
                                     QStringLiteral("日次売上集計表の印刷データを作成しています…"));
        printReportSheet(kDailySalesTemplate, *sheet, {}, progress.progress());
    }
}

} // namespace kvx
