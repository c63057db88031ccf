// Small query steps on G_DB that the windows share: open a query's rows, read a field as
// text, the first value of a query, the time stamp rows are written with, and the
// whole-number test for key and amount cells.
#pragma once

#include "data/adodb001.h"
#include "values/variant.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

namespace kvx {

// Opens a SELECT on G_DB as it stands (no dialect conversion); null when it could not be
// opened (the session has told the user why) or when there is no session.
std::unique_ptr<RecordSet> openRecords(const QString& sql);
void closeRecords(std::unique_ptr<RecordSet>& records);

// The field of the current row as text, a Null read through NullToDefault.
QString fieldText(const RecordSet& records, QStringView name);

// The current time as rows are stamped: "yyyy/MM/dd HH:mm:ss".
QString CurrentStamp();

// The named field of the first record of a query (Null when there is no record); nullopt
// when the query could not be run (the session has told the user why).
std::optional<Variant> QueryFirstValue(const QString& sql, QStringView field);

// True for an optional sign and digits within the 32-bit range ("12", "-3"); false for
// "", "1.5", "1,000", "abc".
bool isWholeNumber(const QString& text);

} // namespace kvx
