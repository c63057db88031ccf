// The commands of kvxctl. Each takes the words after its name and returns the exit code;
// the application folder is set before a command runs.
#pragma once

#include <QStringList>
#include <vector>

namespace kvx::ctl {

struct Command {
    const char* name;
    const char* usage; // one line for the help text
    int (*run)(const QStringList& args);
};

const std::vector<Command>& commands();

} // namespace kvx::ctl
