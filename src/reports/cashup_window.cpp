/*
 * The day's close window: printing a valid date reads the cash-up sheet and prints it through the
 * close template, and does nothing more when no sheet is made.
 */
#include "reports/cashup_window.h"

#include "reports/cashup.h"

namespace kvx {

CashUpWindow::CashUpWindow(QWidget* parent)
    : DateReportWindow(QStringLiteral("FR_SEISANXX"), QStringLiteral("精算表印刷"),
                       QStringLiteral("その日に発行・無効にした領収書を支払方法別に集計し、"
                                      "精算表を印刷します。\r\n"
                                      "印刷を行うには日付を指定し、"
                                      "「印刷」ボタンを押下してください。"),
                       parent) {}

void CashUpWindow::printDate(QDate date) {
    if (const auto sheet = ReadCashUpSheet(date))
        printReportSheet(kCashUpTemplate, *sheet, {});
}

} // namespace kvx
