// ZULSPRED — the windows' helpers for reading and writing grid cells and for adding and
// removing rows together with the row count.
#pragma once

#include "grid/grid.h"
#include "values/variant.h"

#include <QString>

namespace kvx {

// The cell's text; "" when the cell is empty.
QString GetCellText(const Grid& grid, int col, int row);
// Writes the value, converted to text (Empty and Null give ""), into the cell.
void SetCellText(Grid& grid, int col, int row, const Variant& value);
void SetCellText(Grid& grid, int col, int row, const QString& value);

// Make the cell current, then read or set the current index of its list (-1 = none).
int GetComboIndex(Grid& grid, int col, int row);
void SetComboIndex(Grid& grid, int col, int row, int index);
// Puts the list of (targetCol, row) on the index chosen in (sourceCol, row): keeps a shown
// list and a hidden list of codes on the same entry.
void CopyComboIndex(Grid& grid, int sourceCol, int targetCol, int row);

// Raises MaxRows by count, then inserts count empty rows before the row (MaxRows + 1
// appends).
void InsertGridRow(Grid& grid, int row, int count);
// Deletes count rows from the row on, then lowers MaxRows by the rows deleted: rows past
// the end are not there to delete, and no row after them is lost.
void DeleteGridRow(Grid& grid, int row, int count);

} // namespace kvx
