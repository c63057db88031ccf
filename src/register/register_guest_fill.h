// What the register's first line gives back to the guest record: an address, a telephone or
// an e-mail typed at the desk reaches the guest list and the postcards, but only into fields
// the record leaves empty, and only what the guest window itself would accept there.
#pragma once

#include "register/register_person.h"

#include <QStringList>

namespace kvx {

// The statements that fill the empty fields of guest `guestId` from `first` (the stay's own
// guest). The address (postal code and the three lines) goes as one: only into a record with
// none of it, so that two addresses are never mixed. Each statement checks the emptiness
// itself, so a field another terminal filled meanwhile is left as it is.
QStringList GuestFillStatements(const QString& guestId, const RegisterPerson& first);

} // namespace kvx
