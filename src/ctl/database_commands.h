// kvxctl init, demo, import-postal and migrate: creating a database and filling the dictionary.
#pragma once

#include <QStringList>

namespace kvx::ctl {

int initCommand(const QStringList& args);
int demoCommand(const QStringList& args);
int importPostalCommand(const QStringList& args);
// migrate --to-server: copies kvx.mde into the empty server database of MIRALDOS.INI.
int migrateCommand(const QStringList& args);

} // namespace kvx::ctl
