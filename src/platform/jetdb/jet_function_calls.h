// Jet's built-in functions in SQLite terms: val, format, mid, iif, nz, to_date, getdate, ...
#pragma once

#include "jetdb/jet_sql_node.h"

#include <optional>
#include <vector>

namespace kvx::jetdb {

// The call `name(args)` rewritten, or nullopt when the name (any letter case) is not one
// Jet knows differently from SQLite or the argument count does not fit; the caller then
// passes the call on as written. Argument texts are used without their leads.
std::optional<SqlNode> translateFunctionCall(QStringView name, const std::vector<SqlNode>& args,
                                             SqlTarget target = SqlTarget::Sqlite);

} // namespace kvx::jetdb
