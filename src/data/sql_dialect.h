// The SQL dialect conversion applied to queries opened through OpenQuery.
#pragma once

#include <QString>

namespace kvx {

// databaseKind 0 is the file database: outside quoted literals the text is lower-cased and
// Oracle names become Jet ones (to_char → format, to_number → val, substr → mid, || → &);
// inside literals Oracle time formats become Jet ones. Any other kind: unchanged.
// An unmatched quote makes the rest of the text one literal.
QString ConvertSqlDialect(const QString& sql, int databaseKind);

} // namespace kvx
