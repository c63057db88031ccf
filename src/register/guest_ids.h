// New guest IDs. A deleted guest's ID lives on in the register for three years, so a new
// guest is numbered past the guests and the register alike and never inherits a stranger's
// register lines.
#pragma once

#include <QString>
#include <optional>

namespace kvx {

// The largest guest ID of T_KVX_USER and T_KVX_MEIBO plus 1, six digits ("000001" for the
// first guest; an ID that is no number counts as 0). nullopt when a query failed.
std::optional<QString> NextGuestId();

} // namespace kvx
