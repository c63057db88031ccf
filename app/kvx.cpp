// kvx — 旅館フロント会計システム. The application folder is the executable's folder or the
// one given by --home; it becomes the working directory so start and close name the same
// database file.
#include "forms/message_dialog.h"
#include "messages/message_box.h"
#include "shell/main_menu.h"
#include "spreadsheet/pdf_renderer.h"
#include "zulcom/app_folder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvx::installMessageDialog();

    QCommandLineParser parser;
    parser.setApplicationDescription(kvx::SYSTEM_TITLE);
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Application folder (MIRALDOS.INI, kvx.mde)."),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    parser.process(app);

    if (parser.isSet(home))
        kvx::setAppFolder(parser.value(home));
    if (!QDir::setCurrent(kvx::appFolder())) {
        kvx::showMessage(QStringLiteral("アプリケーションフォルダが見つかりません。\r\n") +
                             kvx::appFolder(),
                         kvx::MsgButtons::Ok, kvx::MsgIcon::Critical);
        return 1;
    }

    // LibreOffice starts while the clerk logs in, so the first printout need not wait for it.
    kvx::PdfRenderer().warmUp();
    kvx::FR_MAINMENU menu;
    if (!menu.load())
        return 0;
    menu.showMaximized();
    return app.exec();
}
