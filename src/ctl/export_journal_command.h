// kvxctl export journal: the issued receipts of a period as journal entries in an accounting
// program's import layout, and the totals the accountant checks them by.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// journal FROM TO --layout NAME --out FILE [--era] [--daily]: the file written whole (a
// relative FILE from the caller's folder) and the check totals on standard output. 2 on a bad
// argument, 1 when nothing was written (told why on standard error).
int exportCommand(const QStringList& args);

} // namespace kvx::ctl
