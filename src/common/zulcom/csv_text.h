// The CSV files kvx writes for a spreadsheet application: UTF-8 with a byte-order mark (so the
// application reads it as UTF-8), CRLF line ends, every field quoted, and no field that the
// application would run as a formula.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

// The text as the field's content: a text starting with = + - @ (ASCII or full width), a tab
// or a carriage return gets a leading apostrophe, so the application shows it instead of
// running it. A plain number ("-500", "-1,234.5") is left as it is: it runs nothing and stays
// a number to sum.
QString CsvSafeText(const QString& text);

// One field: CsvSafeText, quoted, quotes doubled.
QString CsvField(const QString& text);

// The file: the byte-order mark, then each row of fields on a line.
QByteArray CsvFileBytes(const QList<QStringList>& rows);

} // namespace kvx
