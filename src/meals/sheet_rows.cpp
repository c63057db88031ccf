#include "meals/sheet_rows.h"

#include "spreadsheet/new_workbook.h"
#include "values/line_text.h"
#include "zulcom/text_helpers.h"

namespace kvx {

QString dayWithWeekday(QDate day) {
    static const QString weekdays = QStringLiteral("月火水木金土日");
    return day.toString(QStringLiteral("yyyy年M月d日（")) + weekdays.at(day.dayOfWeek() - 1) +
           u'）';
}

QString sheetRowsText(const QList<SheetRow>& rows) {
    QString text;
    for (const SheetRow& row : rows)
        text += tabSeparatedLine(row.cells);
    return text;
}

void FillDaySheetBook(NewWorkbook& book, const QString& title, QDate day,
                      const QList<SheetRow>& rows, const QList<double>& widths) {
    book.setPageSetup(ListPageSetup(title + QStringLiteral("　") + dayWithWeekday(day), true));
    for (int col = 1; col <= widths.size(); ++col)
        book.setColumnWidth(col, widths[col - 1]);
    const int columns = int(widths.size());
    for (int row = 1; row <= rows.size(); ++row) {
        const SheetRow& line = rows[row - 1];
        // A title runs on over the empty cells beside it; a second cell would cut it.
        if (line.kind == SheetRow::Kind::Title) {
            book.setText(CellAddress(1, row), line.cells.join(QStringLiteral("　")));
            continue;
        }
        for (int col = 1; col <= line.cells.size(); ++col) {
            if (!line.cells[col - 1].isEmpty())
                book.setText(CellAddress(col, row), line.cells[col - 1]);
        }
        const QString range = CellAddress(1, row) + u':' + CellAddress(columns, row);
        if (line.kind == SheetRow::Kind::Emphasis)
            book.setEmphasis(range);
        else
            book.setThinBorders(range);
    }
}

} // namespace kvx
