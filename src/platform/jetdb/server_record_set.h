// Reads a server result into a RecordSet with the field types the file database gives:
// citext and other texts as text, integer as Long, numeric(19,4) as Currency, double as
// Double, timestamp as Date (read as "yyyy/mm/dd[ hh:mm:ss]"); other numbers decide by
// their first value as on the file.
#pragma once

#include "jetdb/record_set.h"

#include <QString>
#include <memory>

struct pg_result;

namespace kvx::jetdb {

// Field names are spelled as the Jet statement's select list wrote them (the server folds
// unquoted names to lower case); a table column it does not name (SELECT *) keeps its
// declared upper case.
// Texts are read in place: the record set keeps the result.
void readServerRows(const std::shared_ptr<pg_result>& result, const QString& jetSql,
                    unsigned citextOid, RecordSet& recordSet);

} // namespace kvx::jetdb
