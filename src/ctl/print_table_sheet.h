// How kvxctl gives the figures' tables (print stats, print survey): as cells, a CSV file or a
// PDF, exactly one of them.
#pragma once

#include "stats/table_sheet.h"

#include <QString>
#include <QStringList>

namespace kvx::ctl {

struct TableOutput {
    bool cells = false;
    QString csvFile;
    QString pdfFile;
    QStringList arguments; // the rest, in order
};

// Reads --cells, --csv FILE and --pdf FILE; false (after printing the usage line `usage`, the
// words after the program) on an unknown option or unless exactly one output is given.
bool parseTableOutput(const QStringList& args, const char* usage, TableOutput& output);

// 0 when written, 1 when it failed (the user was told why).
int writeTableSheet(const TableSheet& sheet, const TableOutput& output, const QString& bookName);

} // namespace kvx::ctl
