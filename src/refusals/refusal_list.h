// The printout "宿泊拒否の記録" of a period, as a sheet (PDF) and as CSV: one row per refusal.
// The window and kvxctl print refusals share it.
#pragma once

#include "refusals/refusal_rows.h"
#include "spreadsheet/new_workbook.h"
#include "spreadsheet/sheet_cells.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kvx {

QStringList RefusalListHeader();
// The cells of one record as printed: the staff member by name (the login ID when the
// account is gone), the ground by its label.
QStringList RefusalListCells(const Refusal& refusal, const QList<StaffMember>& staff);

// UTF-8 with a byte-order mark, as the register's CSV.
QByteArray RefusalListCsv(const QList<Refusal>& refusals, const QList<StaffMember>& staff);

struct RefusalSheet {
    SheetCells cells; // the header row, then one row per record
    int rows = 0;
    QDate from, to;
};
RefusalSheet RefusalListSheet(const QList<Refusal>& refusals, const QList<StaffMember>& staff,
                              QDate from, QDate to);
// A4 landscape, one page wide, the period in the page header, framed with thin lines.
void FillRefusalBook(NewWorkbook& book, const RefusalSheet& sheet);

} // namespace kvx
