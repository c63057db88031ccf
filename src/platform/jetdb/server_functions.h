// The SQL functions a statement translated for the server may call (kvx_add, kvx_concat,
// kvx_val, kvx_format, ...), and the citext type its text columns use.
#pragma once

#include <QByteArray>

namespace kvx::jetdb {

// Present when the functions of this version are installed in a database.
inline constexpr char kServerFunctionsMarker[] = "kvx_functions_2()";

// Statements that install them (idempotent), to run in one transaction.
QByteArray serverFunctionsScript();

} // namespace kvx::jetdb
