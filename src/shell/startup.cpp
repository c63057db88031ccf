#include "startup.h"

#include "data/database_file.h"
#include "files/saved_file.h"
#include "forms/form_inventory.h"
#include "forms/form_layout.h"
#include "ini/private_profile.h"
#include "messages/message_box.h"
#include "previous_instance.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_open.h"
#include "zulcom/session_state.h"

#include <QDir>
#include <QStorageInfo>

namespace kvx {

namespace {

// Less than this free and the start counts the disk as full: a stay, a setting or the copy
// made when closing could not be saved.
constexpr qint64 kLeastFreeBytes = qint64(1) << 20;

} // namespace

QString StartupDiskProblem() {
    const QString folder = appFolder();
    const QStorageInfo disk(folder);
    if (!disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesAvailable() >= kLeastFreeBytes)
        return {};
    return noSpaceMessage(QDir::cleanPath(folder)) +
           QStringLiteral("\r\n不要なファイルを削除して空きを作ってから、もう一度起動して"
                          "ください。");
}

bool WriteStartupSettings(QString* error) {
    const QString folder = appFolder();
    const QString system = QStringLiteral("SYSTEM");
    QString reason;
    const bool written =
        writeProfileStrings(iniFilePath(),
                            {{system, QStringLiteral("EXE_PATH"), folder},
                             {system, QStringLiteral("REPORT_PATH"), folder},
                             {QStringLiteral("DataBase"), QStringLiteral("ConnectString"),
                              ConnectStringForFolder(folder)}},
                            reason);
    if (error)
        *error = reason;
    return written;
}

void LoadSessionSettings() {
    LoadSystemSettings();
    // What the start wrote holds even when MIRALDOS.INI could not be written: a stale
    // connection string must never lead the session to another folder's database.
    SystemSettings.EXE_PATH = appFolder();
    SystemSettings.REPORT_PATH = appFolder();
    SystemSettings.ConnectString = ConnectStringForFolder(appFolder());
}

SessionStart InitMainSession(QWidget& mainForm) {
    G_DB = std::make_unique<ADODB001>();
    if (!ActivatePrevInstance(mainForm))
        return SessionStart::OtherInstanceRunning;

    LoadSessionSettings();
    CenterForm(mainForm);
    ClearFormControls(mainForm);

    // A terminal that cannot tell which database is the inn's uses none, not its own file.
    const bool databaseNamed = SystemSettings.DatabaseProblem.isEmpty();
    if (!databaseNamed)
        showMessage(SystemSettings.DatabaseProblem, MsgButtons::Ok, MsgIcon::Critical,
                    QStringLiteral("MIRALDOS.INI"));
    if (!databaseNamed || !OpenSessionDatabase(DatabaseIsServer() ? SessionConnectString()
                                                                  : SystemSettings.ConnectString)) {
        showMessage(
            QStringLiteral("データベースの接続に失敗しました。\r\nプログラムを終了します。"),
            MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("データベース接続"));
        return SessionStart::NoDatabase;
    }
    if (SystemSettings.FORM_INF == 1)
        DumpFormInventory(mainForm);
    return SessionStart::Ready;
}

} // namespace kvx
