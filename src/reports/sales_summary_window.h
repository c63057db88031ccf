// FR_PRURIAGE 売上集計表印刷 — the sales summary of a range of whole months: the start and end
// year-month cells (this month when the window opens), "印刷" prints on the default printer.
#pragma once

#include "reports/report_window.h"

namespace kvx {

class Grid;

class SalesSummaryWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit SalesSummaryWindow(QWidget* parent = nullptr);

protected:
    void print() override;

private:
    Grid* SP_STARTYMX;
    Grid* SP_ENDYMXXX;
};

} // namespace kvx
