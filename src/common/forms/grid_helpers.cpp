#include "forms/grid_helpers.h"

namespace kvx {

QString GetCellText(const Grid& grid, int col, int row) {
    return grid.GetText(col, row);
}

void SetCellText(Grid& grid, int col, int row, const Variant& value) {
    grid.SetText(col, row, value.toString());
}

void SetCellText(Grid& grid, int col, int row, const QString& value) {
    grid.SetText(col, row, value);
}

int GetComboIndex(Grid& grid, int col, int row) {
    grid.setActiveCell(col, row);
    return grid.TypeComboBoxCurSel(col, row);
}

void SetComboIndex(Grid& grid, int col, int row, int index) {
    grid.setActiveCell(col, row);
    grid.setTypeComboBoxCurSel(col, row, index);
}

void CopyComboIndex(Grid& grid, int sourceCol, int targetCol, int row) {
    SetComboIndex(grid, targetCol, row, GetComboIndex(grid, sourceCol, row));
}

void InsertGridRow(Grid& grid, int row, int count) {
    if (count < 1)
        return;
    grid.setMaxRows(grid.MaxRows() + count);
    grid.InsertRows(row, count);
}

void DeleteGridRow(Grid& grid, int row, int count) {
    const int deleted = grid.DeleteRows(row, count);
    grid.setMaxRows(grid.MaxRows() - deleted);
}

} // namespace kvx
