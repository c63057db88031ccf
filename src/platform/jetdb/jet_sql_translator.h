// Rewrites one statement of Jet SQL into SQLite SQL (or PostgreSQL SQL for the server).
// Never fails: what it does not understand is passed on unchanged, so that the database
// reports it.
#pragma once

#include "jetdb/jet_sql_node.h"

#include <QString>

namespace kvx::jetdb {

QString translateJetSql(const QString& jetSql, SqlTarget target = SqlTarget::Sqlite);

} // namespace kvx::jetdb
