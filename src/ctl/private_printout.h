// How kvxctl gives a printout of guests' personal data over a period (print register, print
// refusals): FROM TO and exactly one of --cells, --pdf FILE or --csv FILE, the files written
// readable only by the inn's account.
#pragma once

#include "ctl/print_options.h"
#include "spreadsheet/sheet_cells.h"

#include <QByteArray>
#include <QDate>
#include <functional>

namespace kvx::ctl {

struct PrivatePrintout {
    PrintOptions options;
    QString csvFile;
    QDate from, to;
};

// Reads the arguments; false after printing `usage` (exit code 2) or telling why the period
// is wrong.
bool parsePrivatePrintout(const QStringList& args, const char* usage, PrivatePrintout& printout);

// Writes the asked output: `csv()` into the CSV file, the cells as text, or the PDF that
// `fill` makes as `bookName`. 0 when written, 1 when it failed (the user was told why).
int writePrivatePrintout(const PrivatePrintout& printout, const std::function<QByteArray()>& csv,
                         const SheetCells& cells, const QString& bookName,
                         const std::function<void(NewWorkbook&)>& fill);

} // namespace kvx::ctl
