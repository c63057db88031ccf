#include "ctl/commands.h"

#include "ctl/ctl_session.h"
#include "ctl/sql_console.h"

#include <QTextStream>
#include <cstdio>

namespace kvx::ctl {

namespace {

int sqlCommand(const QStringList& args) {
    if (!args.isEmpty()) {
        std::fprintf(stderr, "kvxctl sql takes no arguments; it reads statements from standard input.\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    QTextStream in(stdin);
    QTextStream out(stdout);
    return runSqlConsole(in, out);
}

} // namespace

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        {"sql", "sql                 run statements from standard input, one per line", sqlCommand},
    };
    return list;
}

} // namespace kvx::ctl
