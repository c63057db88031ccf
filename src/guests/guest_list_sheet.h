// The guest list printout "顧客一覧表": every guest in ID order on a new workbook of one
// sheet, A4 landscape, one page wide, framed with thin lines.
#pragma once

#include "spreadsheet/new_workbook.h"
#include "spreadsheet/sheet_cells.h"

#include <optional>

namespace kvx {

struct GuestListSheet {
    SheetCells cells; // the header row, then one row per guest
    int guests = 0;
};

// nullopt when the query failed (the session told the user).
std::optional<GuestListSheet> ReadGuestList();

// "A1:N" + the last row.
QString GuestListFrame(int guests);

// The page set-up, widths, cells and frame of the list.
void FillGuestListBook(NewWorkbook& book, const GuestListSheet& sheet);

} // namespace kvx
