// FR_SEISANXX 精算表印刷 — the day's close: the receipts issued and voided on one date (today
// when the window opens) with the takings per payment method and the drawer's cash; "印刷"
// prints on the default printer.
#pragma once

#include "reports/date_report_window.h"

namespace kvx {

class CashUpWindow : public DateReportWindow {
    Q_OBJECT
public:
    explicit CashUpWindow(QWidget* parent = nullptr);

protected:
    void printDate(QDate date) override;
};

} // namespace kvx
