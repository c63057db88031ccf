// The rows of the kitchen's and the front desk's day sheets, as kvxctl prints them and as they
// are written into a workbook: titles, column headings, lines, lines that must not be missed
// (allergies) and totals.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

class NewWorkbook;

struct SheetRow {
    enum class Kind { Title, Heading, Line, Emphasis, Total };
    Kind kind = Kind::Line;
    QStringList cells;
};

// "2026年12月13日（日）".
QString dayWithWeekday(QDate day);

// Tab-separated text, one line per row.
QString sheetRowsText(const QList<SheetRow>& rows);

// The rows on A4 pages one page wide, `title` and the day in the page header: titles stand
// alone, headings, lines and totals framed with thin lines, emphasised lines bold in medium
// lines. `widths` in characters, one per column.
void FillDaySheetBook(NewWorkbook& book, const QString& title, QDate day,
                      const QList<SheetRow>& rows, const QList<double>& widths);

} // namespace kvx
