#include "startup.h"

#include "data/database_file.h"
#include "forms/form_inventory.h"
#include "forms/form_layout.h"
#include "messages/message_box.h"
#include "previous_instance.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_open.h"
#include "zulcom/session_state.h"

namespace kvx {

bool WriteStartupSettings() {
    const QString folder = appFolder();
    const QString system = QStringLiteral("SYSTEM");
    const bool exe = WriteIniValue(system, QStringLiteral("EXE_PATH"), folder);
    const bool report = WriteIniValue(system, QStringLiteral("REPORT_PATH"), folder);
    const bool connect = WriteIniValue(QStringLiteral("DataBase"), QStringLiteral("ConnectString"),
                                       ConnectStringForFolder(folder));
    return exe && report && connect;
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
