// What the master windows share for their grids and queries: laying out columns, reading
// a query's rows, and the whole-number test for key and amount cells.
#pragma once

#include "data/adodb001.h"
#include "grid/grid.h"

#include <QList>
#include <QString>
#include <memory>

namespace kvx {

struct GridColumn {
    QString header;
    CellType type;
    int width = 80; // pixels
};

// Sets the column count, headers, kinds and widths, in column order.
void defineColumns(Grid& grid, const QList<GridColumn>& columns);

// Opens a SELECT on G_DB as it stands (no dialect conversion); null when it could not be
// opened (the session has told the user why) or when there is no session.
std::unique_ptr<RecordSet> openRecords(const QString& sql);
void closeRecords(std::unique_ptr<RecordSet>& records);

// The field of the current row as text, a Null read through NullToDefault.
QString fieldText(const RecordSet& records, QStringView name);

// True for an optional sign and digits within the 32-bit range ("12", "-3"); false for
// "", "1.5", "1,000", "abc".
bool isWholeNumber(const QString& text);

} // namespace kvx
