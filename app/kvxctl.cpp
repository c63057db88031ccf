// kvxctl — the companion command of kvx: database console, creation, backup, test data.
#include "ctl/commands.h"
#include "zulcom/app_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

void printUsage() {
    std::fprintf(stderr, "usage: kvxctl [--home DIR] <command> [arguments]\n"
                         "The application folder defaults to the folder of kvxctl.\n"
                         "commands:\n");
    for (const kvx::ctl::Command& command : kvx::ctl::commands())
        std::fprintf(stderr, "  %s\n", command.usage);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString home = QCoreApplication::applicationDirPath();
    if (args.size() >= 2 && args[0] == u"--home") {
        home = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty() || args[0] == u"--help" || args[0] == u"-h") {
        printUsage();
        return args.isEmpty() ? 2 : 0;
    }
    if (!QFileInfo(home).isDir()) {
        std::fprintf(stderr, "kvxctl: the application folder %s does not exist.\n",
                     home.toLocal8Bit().constData());
        return 2;
    }
    kvx::setAppFolder(QDir(home).absolutePath());
    QDir::setCurrent(kvx::appFolder());
    const QString name = args.takeFirst();
    for (const kvx::ctl::Command& command : kvx::ctl::commands()) {
        if (name == QLatin1String(command.name))
            return command.run(args);
    }
    std::fprintf(stderr, "kvxctl: unknown command \"%s\".\n", name.toLocal8Bit().constData());
    printUsage();
    return 2;
}
