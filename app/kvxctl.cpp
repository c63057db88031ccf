// kvxctl — the companion command of kvx: database console, creation, backup, test data.
#include "ctl/caller_path.h"
#include "ctl/commands.h"
#include "ctl/database_commands.h"
#include "ctl/init_shared_command.h"
#include "install/data_folder_setup.h"
#include "spreadsheet/leftover_offices.h"
#include "zulcom/app_folder.h"
#include "zulcom/app_folder_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void printUsage(const kvx::PackageData& package) {
    if (package.installed())
        std::fprintf(stderr,
                     "usage: kvxctl <command> [arguments]\n"
                     "       kvxctl --home DIR <command> [arguments]\n"
                     "       kvxctl --version\n"
                     "The application folder is ~/.local/share/kvx (or HOME_PATH in %s);\n"
                     "--home names another.\n",
                     package.startingIni.toLocal8Bit().constData());
    else
        std::fprintf(stderr, "usage: kvxctl [--home DIR] <command> [arguments]\n"
                             "       kvxctl --version\n"
                             "The application folder defaults to the folder of kvxctl.\n");
    std::fprintf(stderr, "commands:\n");
    for (const kvx::ctl::Command& command : kvx::ctl::commands())
        std::fprintf(stderr, "  %s\n", command.usage);
}

// An installed kvxctl makes or updates the application folder from the package first; the
// commands that make the database themselves (or put one back) get no starting one.
bool prepareInstalledFolder(const kvx::PackageData& package, const QString& command) {
    kvx::DataFolderSetup setup;
    const bool prepared = kvx::PrepareDataFolder(package, kvx::appFolder(), setup);
    const QString told = kvx::DescribeDataFolderSetup(setup, kvx::appFolder());
    if (!told.isEmpty())
        std::fprintf(stderr, "kvxctl: %s\n", told.toUtf8().constData());
    if (!prepared) {
        std::fprintf(stderr, "kvxctl: %s\n", setup.error.toUtf8().constData());
        return false;
    }
    const QStringList makeTheirOwn{QStringLiteral("init"), QStringLiteral("demo"),
                                   QStringLiteral("restore"), QStringLiteral("migrate")};
    if (!setup.databaseMissing || makeTheirOwn.contains(command))
        return true;
    QDir::setCurrent(kvx::appFolder());
    // What init reports goes to standard error: standard output belongs to the command asked
    // for, whose output a script may read.
    std::fflush(stdout);
    const int output = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int created =
        kvx::ctl::initCommand({QStringLiteral("--postal"), package.postalDictionary()});
    std::fflush(stdout);
    dup2(output, STDOUT_FILENO);
    close(output);
    return created == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kvx::ctl::rememberCallerFolder();
    QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--version")}) {
        std::printf("kvxctl %s\n", KVX_VERSION);
        return 0;
    }
    const kvx::PackageData package = kvx::FindPackageData(QCoreApplication::applicationDirPath());
    // init and demo take the package's dictionary unless told otherwise.
    if (package.installed() && qEnvironmentVariableIsEmpty("KVX_POSTAL_DIR"))
        qputenv("KVX_POSTAL_DIR", QFile::encodeName(package.postalDictionary()));
    QString home = package.installed() ? kvx::DefaultDataFolder(package)
                                       : QCoreApplication::applicationDirPath();
    if (args.size() >= 2 && args[0] == u"--home") {
        home = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty() || args[0] == u"--help" || args[0] == u"-h") {
        printUsage(package);
        return args.isEmpty() ? 2 : 0;
    }
    // It names its folder itself, and root sets it up for the staff: no folder of root's own.
    if (args[0] == u"init-shared")
        return kvx::ctl::initSharedCommand(args.mid(1));
    // A build's folder must be there; an installed package makes its own.
    if (!package.installed() && !QFileInfo(home).isDir()) {
        std::fprintf(stderr, "kvxctl: アプリケーションフォルダ %s がありません。\n",
                     home.toLocal8Bit().constData());
        return 2;
    }
    kvx::setAppFolder(QDir(home).absolutePath());
    const QString name = args.takeFirst();
    const kvx::ctl::Command* found = nullptr;
    for (const kvx::ctl::Command& command : kvx::ctl::commands()) {
        if (name == QLatin1String(command.name))
            found = &command;
    }
    if (!found) {
        std::fprintf(stderr, "kvxctl: 「%s」というコマンドはありません。\n",
                     name.toLocal8Bit().constData());
        printUsage(package);
        return 2;
    }
    const kvx::AppFolderStart start =
        kvx::BeginAppFolderUse(kvx::appFolder(), QCoreApplication::applicationDirPath());
    if (!start.notice.isEmpty())
        std::fprintf(stderr, "kvxctl: %s\n", start.notice.toUtf8().constData());
    if (!start.refusal.isEmpty()) {
        std::fprintf(stderr, "kvxctl: %s\n", start.refusal.toUtf8().constData());
        return 1;
    }
    if (package.installed() && !prepareInstalledFolder(package, name))
        return 1;
    QDir::setCurrent(kvx::appFolder());
    // What a killed kvx or kvxctl left running of its LibreOffice goes first.
    kvx::endLeftoverOffices();
    return found->run(args);
}
