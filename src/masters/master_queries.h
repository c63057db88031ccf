// Small query steps of the staff, room, holiday and inn-profile windows, on G_DB.
#pragma once

#include "values/variant.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace kvx {

// The current time as these windows stamp their rows: "yyyy/MM/dd HH:mm:ss".
QString CurrentStamp();

// The named field of the first record of a query (Null when there is no record); nullopt
// when the query could not be run (the session has told the user why).
std::optional<Variant> QueryFirstValue(const QString& sql, QStringView field);

} // namespace kvx
