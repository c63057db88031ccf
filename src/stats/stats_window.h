// FR_EIGYOTOK 営業統計 — a year's business figures by month against the year before: one chart
// at a time over the table of every figure. F1 客室稼働率, F2 ADR, F3 RevPAR, F4 売上内訳 (←→
// step through them); F5/F6 or PageUp/PageDown the year before or after; F11 prints the charts,
// the table and the definitions; F12 or Esc closes. The figures are read once the window is
// shown (a year takes about a second on a large inn), and each month only once while it is
// open: stepping a year back reads only the year before it.
#pragma once

#include "forms/function_key_form.h"
#include "stats/year_charts.h"
#include "stats/year_figures.h"

#include <QMap>
#include <optional>

class QChart;
class QChartView;
class QLabel;

namespace kvx {

class Grid;

class StatsWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    static constexpr int kOccupancyKey = 0;
    static constexpr int kAdrKey = 1;
    static constexpr int kRevParKey = 2;
    static constexpr int kRevenueKey = 3;
    static constexpr int kYearBackKey = 4;
    static constexpr int kYearOnKey = 5;
    static constexpr int kPrintKey = 10;

    // Opens on this year, or on `year` (0: this year).
    explicit StatsWindow(QWidget* parent = nullptr) : StatsWindow(0, parent) {}
    explicit StatsWindow(int year, QWidget* parent = nullptr);

    int year() const { return m_year; }
    StatsFigure figure() const { return m_figure; }
    // The figures shown; none before they are read, or when they could not be.
    const std::optional<YearFigures>& figures() const { return m_figures; }
    QChart* chart() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showYear(int year);
    void showFigure(StatsFigure figure);
    void stepFigure(int direction);
    // The months of the year and the year before not read yet, then the chart and the table.
    void readFigures();
    void fillTable();
    void print();

    QLabel* LB_YEARXXXX;
    QLabel* LB_TEIGIXXX; // the shown figure's definition, or that the figures are being read
    QChartView* CH_EIGYOTOK;
    Grid* SP_EIGYOTOK;
    int m_year;
    StatsFigure m_figure = StatsFigure::Occupancy;
    bool m_shown = false;
    QMap<QDate, MonthFigures> m_months; // read while the window is open, by first day
    std::optional<YearFigures> m_figures;
};

} // namespace kvx
