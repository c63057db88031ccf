// Rewrites one statement of Jet SQL into SQLite SQL. Never fails: what it does not
// understand is passed on unchanged, so that SQLite reports it.
#pragma once

#include <QString>

namespace kvx::jetdb {

QString translateJetSql(const QString& jetSql);

} // namespace kvx::jetdb
