// The printout "浴槽の衛生管理記録" of a month: one block per bath, every day of the month with
// its entries (or 記録なし), each entry's chlorine, change of water, cleaning and person, and
// what is wrong with it in words (基準外, 換水期限超過, 測定回数不足) so that it shows on a
// black-and-white print too.
#pragma once

#include "baths/bath_rows.h"
#include "spreadsheet/new_workbook.h"
#include "spreadsheet/sheet_cells.h"

namespace kvx {

struct BathLogSheet {
    SheetCells cells;
    int rows = 0;
    QList<int> markedRows; // the rows with a warning, drawn in bold
    QDate month;
};

// `lastChanges` holds, per bath in the order of `baths`, its last change of water before
// the month.
BathLogSheet BathLogMonthSheet(const QList<Bath>& baths,
                               const QList<std::optional<QDate>>& lastChanges,
                               const QList<BathLogEntry>& entries, QDate month);
// The same sheet read from the log for the month of `month`'s first day; nullopt when a
// query failed (the session told why).
std::optional<BathLogSheet> ReadBathLogMonthSheet(const QList<Bath>& baths, QDate month);
// A4 portrait, one page wide, the month in the page header.
void FillBathLogBook(NewWorkbook& book, const BathLogSheet& sheet);

} // namespace kvx
