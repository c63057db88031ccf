// The register printout "宿泊者名簿": one line per person of every stay arriving in a date
// range, deleted stays included, as a sheet (PDF) and as CSV. A stay whose lines were never
// written still prints, from its guest record, and every stay with fewer lines than its party
// says how many are missing, so that no arrival is silently left out. The print menu and
// kvxctl print register share it.
#pragma once

#include "keys/stay_key.h"
#include "register/register_person.h"
#include "spreadsheet/new_workbook.h"
#include "spreadsheet/sheet_cells.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace kvx {

struct RegisterLine {
    StayKey stay;
    RegisterPerson person;
    bool unwritten = false; // no line was written: line 1 as the guest record gives it
    int missingPersons = 0; // on a stay's last line: its persons without a written line
};

// The lines of the stays arriving from `from` to `to`, both included, by arrival, guest,
// departure and line: the written ones, and line 1 of each stay without any; nullopt when a
// query failed (the session told why).
std::optional<QList<RegisterLine>> LoadRegisterLines(QDate from, QDate to);

// How many stays of the lines lack persons and how many: "名簿未記入 2件（5名）", or
// "名簿未記入 なし".
QString RegisterGapsSummary(const QList<RegisterLine>& lines);

QStringList RegisterListHeader();
// The cells of one line as printed: dates yyyy/mm/dd, the nationality by its Japanese name.
QStringList RegisterListCells(const RegisterLine& line);

// UTF-8 with a byte-order mark, CRLF, every field quoted; a field a spreadsheet would take for
// a formula (=, +, -, @ first) gets a leading apostrophe. Never any image data.
QByteArray RegisterListCsv(const QList<RegisterLine>& lines);

struct RegisterSheet {
    SheetCells cells; // the header row, one row per line, then the gaps' summary
    int lines = 0;
    QDate from, to;
};
RegisterSheet RegisterListSheet(const QList<RegisterLine>& lines, QDate from, QDate to);
// A4 landscape, one page wide, the period in the page header, framed with thin lines.
void FillRegisterBook(NewWorkbook& book, const RegisterSheet& sheet);

} // namespace kvx
