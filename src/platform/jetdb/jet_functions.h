// The SQL functions a translated statement may call (kvx_add, kvx_concat, kvx_val, ...),
// registered on each connection.
#pragma once

struct sqlite3;

namespace kvx::jetdb {

// Returns false when SQLite refused a registration.
bool registerJetFunctions(sqlite3* db);

} // namespace kvx::jetdb
