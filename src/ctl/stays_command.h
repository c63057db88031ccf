// kvxctl stays DATE [--all]: the stay list of a working date as text, as the list window
// shows it.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// A header line, then one tab-separated line per stay with the list's columns (guest ID to
// receipt state); settled stays only with --all. 2 on a bad argument, 1 when the database
// cannot be read.
int staysCommand(const QStringList& args);

} // namespace kvx::ctl
