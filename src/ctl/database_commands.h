// kvxctl init, demo and import-postal: creating a database and filling the dictionary.
#pragma once

#include <QStringList>

namespace kvx::ctl {

int initCommand(const QStringList& args);
int demoCommand(const QStringList& args);
int importPostalCommand(const QStringList& args);

} // namespace kvx::ctl
