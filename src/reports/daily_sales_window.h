// FR_DAILYPRN 日次売上集計表印刷 — the daily sales of one check-out date (today when the
// window opens); "印刷" prints on the default printer.
#pragma once

#include "reports/report_window.h"

class QLineEdit;

namespace kvx {

class FR_DAILYPRN : public ReportWindow {
    Q_OBJECT
public:
    explicit FR_DAILYPRN(QWidget* parent = nullptr);

protected:
    void print() override;

private:
    QLineEdit* FM_DATEXXXX;
};

} // namespace kvx
