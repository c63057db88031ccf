// FR_ZEISINKK 宿泊税・入湯税申告集計表印刷 — the monthly filing figures of 宿泊税 or 入湯税 of
// one month (last month when the window opens); "印刷" prints on the default printer.
#pragma once

#include "reports/report_window.h"

class QLineEdit;
class QRadioButton;

namespace kvx {

class TaxFilingWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit TaxFilingWindow(QWidget* parent = nullptr);

protected:
    void print() override;

private:
    QLineEdit* FM_MONTHXXX;
    QRadioButton* OP_SYUKUZEI;
    QRadioButton* OP_NYUTOZEI;
};

} // namespace kvx
