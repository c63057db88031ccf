#include "zulcom/session_connect.h"

#include "data/database_file.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"

namespace kvx {

bool DatabaseIsServer() {
    return SystemSettings.DataBase == 1;
}

QString SessionConnectString() {
    if (!SystemSettings.DatabaseProblem.isEmpty())
        return {};
    if (DatabaseIsServer())
        return ConnectStringForServer(SystemSettings.ServerConnect);
    return ConnectStringForFolder(appFolder());
}

} // namespace kvx
