// FR_DAILYPRN 日次売上集計表印刷 — the daily sales of one check-out date (today when the
// window opens); "印刷" prints on the default printer.
#pragma once

#include "reports/date_report_window.h"

namespace kvx {

class DailySalesWindow : public DateReportWindow {
    Q_OBJECT
public:
    explicit DailySalesWindow(QWidget* parent = nullptr);

protected:
    void printDate(QDate date) override;
};

} // namespace kvx
