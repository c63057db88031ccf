// A table of texts as the figures print it: the title in A1, the rows from A3 framed, and the
// notes under them; as cells (kvxctl --cells), a CSV file, or a new workbook for the PDF.
#pragma once

#include "spreadsheet/sheet_cells.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kvx {

class NewWorkbook;

struct TableSheet {
    QString title;
    QList<QStringList> rows; // the heading row first
    QStringList notes;
};

SheetCells TableSheetCells(const TableSheet& sheet);

// The title line, the rows, then the notes, as CsvFileBytes writes them.
QByteArray TableSheetCsv(const TableSheet& sheet);

// The cells, the frame round the rows, and a landscape page one page wide.
void FillTableBook(NewWorkbook& book, const TableSheet& sheet);

} // namespace kvx
