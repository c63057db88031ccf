// The register printout "宿泊者名簿": one line per person of every stay arriving in a date
// range, deleted stays included, as a sheet (PDF) and as CSV. The print menu and kvxctl print
// register share it.
#pragma once

#include "register/register_person.h"
#include "spreadsheet/new_workbook.h"
#include "spreadsheet/sheet_cells.h"
#include "keys/stay_key.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace kvx {

struct RegisterLine {
    StayKey stay;
    RegisterPerson person;
};

// The lines of the stays arriving from `from` to `to`, both included, by arrival, guest,
// departure and line; nullopt when the query failed (the session told why).
std::optional<QList<RegisterLine>> LoadRegisterLines(QDate from, QDate to);

QStringList RegisterListHeader();
// The cells of one line as printed: dates yyyy/mm/dd, the nationality by its Japanese name.
QStringList RegisterListCells(const RegisterLine& line);

// UTF-8 with a byte-order mark, CRLF, every field quoted; a field a spreadsheet would take for
// a formula (=, +, -, @ first) gets a leading apostrophe. Never any image data.
QByteArray RegisterListCsv(const QList<RegisterLine>& lines);

struct RegisterSheet {
    SheetCells cells; // the header row, then one row per line
    int lines = 0;
    QDate from, to;
};
RegisterSheet RegisterListSheet(const QList<RegisterLine>& lines, QDate from, QDate to);
// A4 landscape, one page wide, the period in the page header, framed with thin lines.
void FillRegisterBook(NewWorkbook& book, const RegisterSheet& sheet);

} // namespace kvx
