// kvxctl init-shared DIR: makes DIR the data folder the inn's staff accounts share.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// Run as root: makes the folder (and its parents), gives it to the staff group (made when
// the system has none) as 2770, and brings what it holds to the shared modes.
int initSharedCommand(const QStringList& args);

} // namespace kvx::ctl
