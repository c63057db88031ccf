// kvxctl print: one subcommand per printout, each in its own file.
#pragma once

#include <QStringList>

namespace kvx::ctl {

int printCommand(const QStringList& args);

// The subcommands; each takes the words after its name.
int printGuestsCommand(const QStringList& args);
int printStatementCommand(const QStringList& args);

} // namespace kvx::ctl
