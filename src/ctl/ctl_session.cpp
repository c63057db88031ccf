#include "ctl/ctl_session.h"

#include "data/schema.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_open.h"
#include "zulcom/session_state.h"
#include "zulcom/system_settings.h"

namespace kvx::ctl {

bool openCtlSession() {
    LoadSystemSettings();
    G_DB = std::make_unique<ADODB001>();
    if (!OpenSessionDatabase(SessionConnectString()))
        return false;
    // A database of an older version gets the start-time upgrades, as when kvx starts.
    RunStartupUpgrades(*G_DB);
    return true;
}

} // namespace kvx::ctl
