// Sending a report's cells out through its template: to a CUPS printer, or into a PDF file
// (kvxctl --pdf). Every failure is told to the user through showMessage; the functions then
// return false (or Failed) and nothing is printed.
#pragma once

#include "spreadsheet/sheet_cells.h"

#include <QList>
#include <QString>
#include <functional>

namespace kvx {

// Where a printout goes: with pdfFile set, into that file only; otherwise one copy on
// `printer` (the default printer when empty).
struct PrintTarget {
    QString printer;
    QString pdfFile;
};

// The cells of one report sheet and the range its frame lines are drawn on ("A4:E9").
struct ReportSheet {
    SheetCells cells;
    QString framedRange;
};

// Opens `templateFile` in the report folder, writes the cells, frames the range and sends
// the sheet out.
bool printReportSheet(const QString& templateFile, const ReportSheet& sheet,
                      const PrintTarget& target);

// One page of a many-page printout, named by `key` (a guest ID).
struct KeyedCells {
    QString key;
    SheetCells cells;
};

enum class PrintOutcome { Printed, Failed, Cancelled };

// Fills one fresh copy of the template's sheet per page, renders them all in one run and
// sends them as one job. `proceed(filled)` is asked after each page and once more before
// the job is sent (filled = the number of pages); false cancels with nothing sent.
PrintOutcome printSheetCopies(const QString& templateFile, const QList<KeyedCells>& pages,
                              const PrintTarget& target,
                              const std::function<bool(int filled)>& proceed = {});

} // namespace kvx
