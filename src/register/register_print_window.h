// FR_PRMEIBOX 宿泊者名簿印刷 — the guest register of the stays arriving in a date range (the
// current month when the window opens): "印刷" renders it and shows it in the print preview;
// "CSV出力" writes it as CSV into output/register/. Both files are readable only by the inn's
// account.
#pragma once

#include "register/register_list.h"
#include "reports/report_window.h"

#include <QDate>
#include <QList>
#include <optional>

class QLineEdit;

namespace kvx {

class RegisterPrintWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit RegisterPrintWindow(QWidget* parent = nullptr);

    // The file the last "CSV出力" wrote; empty before.
    QString lastCsv() const { return m_lastCsv; }

protected:
    void print() override;

private:
    struct Range {
        QDate from, to;
    };
    struct RangeLines {
        Range range;
        QList<RegisterLine> lines;
    };
    std::optional<Range> range() const;
    // The lines of the range typed; nullopt after telling why (a bad range, a failed query,
    // or no lines: `noneText`).
    std::optional<RangeLines> linesOfRange(const QString& noneText) const;
    void writeCsv();

    QLineEdit* FM_DATEFROM;
    QLineEdit* FM_DATETOXX;
    QString m_lastCsv;
};

} // namespace kvx
