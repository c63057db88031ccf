// The year's business figures as the table the window shows and kvxctl prints: a heading row
// (項目, 1月 … 12月, 年計), then for each figure its row, the year before's and the change.
// Counts and yen are shown whole (yen rounded half away from zero), rates to 0.1 %; a rate's
// change is in points (pt), any other change a percentage of the year before, a decrease
// marked ▲; a figure whose
// divisor is zero shows "—". The same sheet gives the cells, the CSV file and the PDF.
#pragma once

#include "stats/table_sheet.h"
#include "stats/year_figures.h"

#include <QList>
#include <QStringList>

namespace kvx {

// "—": a figure that cannot be worked out (its divisor is zero).
inline const QString kNoFigure = QStringLiteral("—");

QList<QStringList> YearFiguresRows(const YearFigures& figures);

// What each figure means, one line each, printed under the table.
QStringList YearFigureDefinitions();

// The title, the rows and the definitions under them.
TableSheet YearFiguresSheet(const YearFigures& figures);

} // namespace kvx
