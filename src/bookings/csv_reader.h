// Reading the rows of a CSV text as travel sites and spreadsheet programs write it: fields in
// double quotes may hold the delimiter, doubled quotes and line breaks; lines end in CRLF, LF
// or CR; blank lines (trailing ones among them) are no rows.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kvx {

struct CsvRecord {
    int line = 0; // the line of the text it begins on, from 1
    QStringList fields;
};

struct CsvRead {
    QList<CsvRecord> records;
    // Why the text is no CSV ("" when it is), and the line the fault begins on; the records
    // before it are read.
    QString error;
    int errorLine = 0;
};

CsvRead ReadCsvText(QStringView text, QChar delimiter);

} // namespace kvx
