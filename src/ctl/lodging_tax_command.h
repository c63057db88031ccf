// kvxctl lodging-tax: the list of 宿泊税 places and the ones the inn collects for, so that a
// change of an ordinance reaches the inn as a file instead of a new version.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// lodging-tax places [--at yyyy/mm/dd]: the listed rows (those in force that night), the
//   places in use marked; lodging-tax use CODE...: the places in use, as the master window's
//   ticks; lodging-tax import FILE: places from a file of the built-in list's format, each
//   replacing the listed place of its code (and the master's rows of it), refused whole with
//   the line named. A bad argument exits 2, a refusal 1 with nothing written.
int lodgingTaxCommand(const QStringList& args);

} // namespace kvx::ctl
