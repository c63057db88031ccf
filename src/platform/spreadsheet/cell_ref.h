// A1-style cell addresses and ranges as the report windows write them ("A4", "A4:E20").
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace kvx {

struct CellRef {
    int row = 0;    // 1-based
    int column = 0; // 1-based, 1 = "A"

    // Reads "A4", "$A$4" or "aa10"; nullopt for anything else.
    static std::optional<CellRef> parse(QStringView address);
    static QString columnName(int column);
    QString toString() const { return columnName(column) + QString::number(row); }
    bool operator==(const CellRef&) const = default;
};

struct CellRange {
    CellRef first;
    CellRef last;

    // Reads "A4:E20" (corners in any order) or a single cell "A4".
    static std::optional<CellRange> parse(QStringView range);
};

} // namespace kvx
