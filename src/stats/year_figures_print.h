// The year's business figures on paper, A4 landscape: the four charts on the first page, then
// the table of months (its heading row on each page) and the definitions of the figures
// under it, on as many pages as they need.
#pragma once

#include "stats/year_figures.h"

#include <QByteArray>

namespace kvx {

// The PDF; empty when it could not be drawn. Needs a QApplication (the charts are widgets).
QByteArray YearFiguresPdf(const YearFigures& figures);

} // namespace kvx
