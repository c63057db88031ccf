#include "spreadsheet/cell_ref.h"

#include <algorithm>

namespace kvx {

namespace {

// Excel's limits: 1,048,576 rows, 16,384 columns (XFD).
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

} // namespace

std::optional<CellRef> CellRef::parse(QStringView address) {
    qsizetype i = 0;
    const qsizetype n = address.size();
    if (i < n && address[i] == u'$')
        ++i;
    int column = 0;
    const qsizetype letters = i;
    while (i < n && address[i].isLetter() && address[i].unicode() < 128) {
        column = column * 26 + (address[i].toUpper().unicode() - u'A' + 1);
        if (column > kMaxColumn)
            return std::nullopt;
        ++i;
    }
    if (i == letters)
        return std::nullopt;
    if (i < n && address[i] == u'$')
        ++i;
    const qsizetype digits = i;
    qint64 row = 0;
    while (i < n && address[i] >= u'0' && address[i] <= u'9') {
        row = row * 10 + (address[i].unicode() - u'0');
        if (row > kMaxRow)
            return std::nullopt;
        ++i;
    }
    if (i == digits || i != n || row < 1)
        return std::nullopt;
    return CellRef{int(row), column};
}

QString CellRef::columnName(int column) {
    QString name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

std::optional<CellRange> CellRange::parse(QStringView range) {
    const qsizetype colon = range.indexOf(u':');
    const auto a = CellRef::parse(colon < 0 ? range : range.left(colon));
    const auto b = colon < 0 ? a : CellRef::parse(range.mid(colon + 1));
    if (!a || !b)
        return std::nullopt;
    return CellRange{{std::min(a->row, b->row), std::min(a->column, b->column)},
                     {std::max(a->row, b->row), std::max(a->column, b->column)}};
}

} // namespace kvx
