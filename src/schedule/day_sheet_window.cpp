#include "schedule/day_sheet_window.h"

#include "forms/workbook_preview.h"
#include "meals/kitchen_sheet.h"
#include "spreadsheet/new_workbook.h"
#include "stays/arrivals_sheet.h"

namespace kvx {

namespace {

QString nameOf(DaySheet sheet) {
    return sheet == DaySheet::Kitchen ? QStringLiteral("FR_TYORIPRN")
                                      : QStringLiteral("FR_TOCYAKUX");
}

QString captionOf(DaySheet sheet) {
    return sheet == DaySheet::Kitchen ? QStringLiteral("調理場連絡表印刷")
                                      : QStringLiteral("到着・出発一覧印刷");
}

QString messageOf(DaySheet sheet) {
    return (sheet == DaySheet::Kitchen
                ? QStringLiteral("その日の朝食・昼食・夕食を時刻ごとに、部屋・人数・プラン・"
                                 "アレルギーとともに印刷します。\r\n")
                : QStringLiteral("その日に到着・出発・滞在する宿泊を印刷します。\r\n")) +
           QStringLiteral("印刷を行うには日付を指定し、「印刷」ボタンを押下してください。");
}

} // namespace

void PreviewDaySheet(QWidget* parent, DaySheet sheet, QDate day) {
    if (sheet == DaySheet::Kitchen) {
        if (const std::optional<KitchenSheet> kitchen = loadKitchenSheet(day))
            PreviewNewWorkbook(parent, QStringLiteral("調理場連絡表.xlsx"),
                               [&](NewWorkbook& book) { FillMealsBook(book, *kitchen); });
        return;
    }
    if (const std::optional<ArrivalsSheet> arrivals = loadArrivalsSheet(day))
        PreviewNewWorkbook(parent, QStringLiteral("到着・出発一覧.xlsx"),
                           [&](NewWorkbook& book) { FillArrivalsBook(book, *arrivals); });
}

DaySheetWindow::DaySheetWindow(DaySheet sheet, QWidget* parent)
    : DateReportWindow(nameOf(sheet), captionOf(sheet), messageOf(sheet), parent), m_sheet(sheet) {}

void DaySheetWindow::printDate(QDate date) {
    PreviewDaySheet(this, m_sheet, date);
}

} // namespace kvx
