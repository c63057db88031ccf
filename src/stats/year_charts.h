// The year's business figures as charts, this year against the year before by month: the
// window shows one at a time, the printout all of them. Occupancy and RevPAR are lines, ADR
// bars side by side (a month without a room sold has none), the revenue its classes stacked
// against the year before's total. Each is readable in black and white: the year before is a
// dashed line or hatched, the classes of revenue differ by hatching as well as by colour.
#pragma once

#include "stats/year_figures.h"

#include <QString>

class QChart;

namespace kvx {

enum class StatsFigure { Occupancy, Adr, RevPar, Revenue };
inline constexpr StatsFigure kStatsFigures[] = {StatsFigure::Occupancy, StatsFigure::Adr,
                                                StatsFigure::RevPar, StatsFigure::Revenue};

// The chart's title: "客室稼働率", "ADR（客室単価）", "RevPAR", "売上内訳".
QString StatsFigureTitle(StatsFigure figure);

// The label of the figure's first row in YearFiguresRows.
QString StatsFigureRowLabel(StatsFigure figure);

// A new chart, the caller's to own, its series named by year ("2026年"; the revenue's by class
// and "2025年（合計）"). Rates are in percent, money in yen. A month whose figure cannot be
// worked out (its divisor is zero) is left out of its line and has no bar.
QChart* YearFigureChart(StatsFigure figure, const YearFigures& figures);

} // namespace kvx
