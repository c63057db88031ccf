#include "ctl/ctl_session.h"

#include "data/database_file.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"
#include "zulcom/system_settings.h"

namespace kvx::ctl {

bool openCtlSession() {
    LoadSystemSettings();
    G_DB = std::make_unique<ADODB001>();
    G_DB->PL_CONSTRXX(ConnectStringForFolder(appFolder()));
    return G_DB->GF_ADOOPENX();
}

} // namespace kvx::ctl
