#include "stats/table_sheet.h"

#include "spreadsheet/new_workbook.h"
#include "zulcom/csv_text.h"
#include "zulcom/text_helpers.h"

#include <algorithm>

namespace kvx {

namespace {

constexpr int kFirstRow = 3;

qsizetype columnCount(const TableSheet& sheet) {
    qsizetype columns = 1;
    for (const QStringList& row : sheet.rows)
        columns = std::max(columns, row.size());
    return columns;
}

} // namespace

SheetCells TableSheetCells(const TableSheet& sheet) {
    SheetCells cells{{CellAddress(1, 1), Variant::fromString(sheet.title)}};
    int row = kFirstRow;
    for (const QStringList& line : sheet.rows) {
        for (qsizetype column = 0; column < line.size(); ++column)
            cells.append({CellAddress(int(column) + 1, row), Variant::fromString(line[column])});
        ++row;
    }
    ++row;
    for (const QString& note : sheet.notes)
        cells.append({CellAddress(1, row++), Variant::fromString(note)});
    return cells;
}

QByteArray TableSheetCsv(const TableSheet& sheet) {
    QList<QStringList> rows{{sheet.title}};
    rows << sheet.rows;
    for (const QString& note : sheet.notes)
        rows << QStringList{note};
    return CsvFileBytes(rows);
}

void FillTableBook(NewWorkbook& book, const TableSheet& sheet) {
    writeCells(book, TableSheetCells(sheet));
    const int columns = int(columnCount(sheet));
    if (!sheet.rows.isEmpty()) {
        book.setThinBorders(CellAddress(1, kFirstRow) + u':' +
                            CellAddress(columns, kFirstRow + int(sheet.rows.size()) - 1));
    }
    book.setColumnWidth(1, 18);
    for (int column = 2; column <= columns; ++column)
        book.setColumnWidth(column, 13);
    PageSetup page;
    page.landscape = true;
    page.fitPagesWide = 1;
    page.leftMargin = page.rightMargin = 0.4;
    book.setPageSetup(page);
}

} // namespace kvx
