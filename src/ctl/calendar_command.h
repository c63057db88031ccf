// kvxctl calendar yyyy/mm: the reservation calendar's month as text, one line per day.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// "yyyy/mm/dd<TAB>#RRGGBB" (the day's colour), then "<TAB>#RRGGBB:text" per stay line in
// entry-row order. 2 on a bad argument, 1 when the database cannot be opened.
int calendarCommand(const QStringList& args);

} // namespace kvx::ctl
