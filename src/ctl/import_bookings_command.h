// kvxctl import-bookings FILE --layout NAME [--dry-run]: a travel site's booking list taken
// through the layout import/NAME.ini, one line per booking (line, action, site, booking
// number, name, dates, what it does), then written unless --dry-run. A file or layout that
// cannot be read exits 1 and writes nothing.
#pragma once

#include <QStringList>

namespace kvx::ctl {

int importBookingsCommand(const QStringList& args);

} // namespace kvx::ctl
