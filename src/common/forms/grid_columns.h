// Laying out a grid's columns in one table: header, kind and width of each.
#pragma once

#include "grid/grid.h"

#include <QList>
#include <QString>

namespace kvx {

struct GridColumn {
    QString header;
    CellType type;
    int width = 80; // pixels
};

// Sets the column count, headers, kinds and widths, in column order.
void defineColumns(Grid& grid, const QList<GridColumn>& columns);

} // namespace kvx
