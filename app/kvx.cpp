// kvx — 旅館フロント会計システム. The application folder is the one given by --home, else
// for an installed package the user's data folder (made from the package on first start),
// else the executable's folder; it becomes the working directory so start and close name
// the same database file.
#include "forms/message_dialog.h"
#include "forms/qt_translations.h"
#include "install/package_data.h"
#include "messages/message_box.h"
#include "shell/installed_start.h"
#include "shell/main_menu.h"
#include "spreadsheet/pdf_renderer.h"
#include "zulcom/app_folder.h"
#include "zulcom/app_folder_start.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KVX_VERSION));
    kvx::installMessageDialog();
    kvx::installQtTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(kvx::SYSTEM_TITLE);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Application folder (MIRALDOS.INI, kvx.mde)."),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    parser.process(app);

    const QString programs = QCoreApplication::applicationDirPath();
    const kvx::PackageData package = kvx::FindPackageData(programs);
    if (parser.isSet(home))
        kvx::setAppFolder(parser.value(home));
    else if (package.installed())
        kvx::setAppFolder(kvx::DefaultDataFolder(package));
    const kvx::AppFolderStart start = kvx::BeginAppFolderUse(kvx::appFolder(), programs);
    if (!start.refusal.isEmpty()) {
        kvx::showMessage(start.refusal, kvx::MsgButtons::Ok, kvx::MsgIcon::Critical);
        return 1;
    }
    if (!start.notice.isEmpty())
        kvx::showMessage(QString(start.notice).replace(u'\n', QStringLiteral("\r\n")),
                         kvx::MsgButtons::Ok, kvx::MsgIcon::Information);
    if (package.installed() && !kvx::PrepareInstalledAppFolder(package, programs))
        return 1;
    if (!QDir::setCurrent(kvx::appFolder())) {
        kvx::showMessage(QStringLiteral("アプリケーションフォルダが見つかりません。\r\n") +
                             kvx::appFolder(),
                         kvx::MsgButtons::Ok, kvx::MsgIcon::Critical);
        return 1;
    }

    // LibreOffice starts while the clerk logs in, so the first printout need not wait for it;
    // what a killed kvx or kvxctl left running of its own LibreOffice goes as it starts.
    kvx::PdfRenderer().warmUp();
    kvx::MainMenu menu;
    if (!menu.load())
        return 0;
    menu.showMaximized();
    return app.exec();
}
