#include "ctl/ctl_session.h"

#include "data/schema.h"
#include "stays/receipt_register.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_open.h"
#include "zulcom/session_state.h"
#include "zulcom/system_settings.h"

#include <cstdio>

namespace kvx::ctl {

bool loadCtlSettings() {
    LoadSystemSettings();
    if (SystemSettings.DatabaseProblem.isEmpty())
        return true;
    std::fprintf(stderr, "kvxctl: %s\n何も変更していません。\n",
                 SystemSettings.DatabaseProblem.toUtf8().constData());
    return false;
}

bool openCtlSession() {
    if (!loadCtlSettings())
        return false;
    G_DB = std::make_unique<ADODB001>();
    if (!OpenSessionDatabase(SessionConnectString()))
        return false;
    // A database of an older version gets the start-time upgrades, as when kvx starts.
    if (const QString notice = RunStartupUpgrades(*G_DB); !notice.isEmpty())
        std::fprintf(stderr, "kvxctl: %s\n", notice.toUtf8().constData());
    // A receipt PDF a killed run left without its register row is not an issued receipt.
    SetAsideUnissuedReceipts();
    return true;
}

} // namespace kvx::ctl
