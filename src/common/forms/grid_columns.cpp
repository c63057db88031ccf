#include "forms/grid_columns.h"

namespace kvx {

void defineColumns(Grid& grid, const QList<GridColumn>& columns) {
    grid.setMaxCols(int(columns.size()));
    for (int col = 1; col <= columns.size(); ++col) {
        const GridColumn& column = columns.at(col - 1);
        grid.setColumnHeader(col, column.header);
        grid.setColumnType(col, column.type);
        grid.setColumnWidthAt(col, column.width);
    }
}

} // namespace kvx
