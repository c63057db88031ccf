// The day's sheets for the kitchen and the front desk, 調理場連絡表 (FR_TYORIPRN) and 本日の
// 到着・出発 (FR_TOCYAKUX): the date box (today when opened), then the sheet of that day in
// the print preview. The calendar shows the same sheets for the day under its cursor.
#pragma once

#include "reports/date_report_window.h"

namespace kvx {

enum class DaySheet { Kitchen, Arrivals };

// Reads the day's sheet afresh and shows it in the print preview; a failed read was told.
void PreviewDaySheet(QWidget* parent, DaySheet sheet, QDate day);

class DaySheetWindow : public DateReportWindow {
    Q_OBJECT
public:
    DaySheetWindow(DaySheet sheet, QWidget* parent);

protected:
    void printDate(QDate date) override;

private:
    DaySheet m_sheet;
};

// The print menu opens its windows by class.
class KitchenSheetWindow : public DaySheetWindow {
    Q_OBJECT
public:
    explicit KitchenSheetWindow(QWidget* parent = nullptr)
        : DaySheetWindow(DaySheet::Kitchen, parent) {}
};

class ArrivalsSheetWindow : public DaySheetWindow {
    Q_OBJECT
public:
    explicit ArrivalsSheetWindow(QWidget* parent = nullptr)
        : DaySheetWindow(DaySheet::Arrivals, parent) {}
};

} // namespace kvx
