#include "zulcom/session_state.h"

namespace kvx {

std::unique_ptr<ADODB001> G_DB;
SystemSettingsRecord SystemSettings;

bool G_LOGINOK = false;
QString G_LOGINID;
QString G_LOGINNAME;

} // namespace kvx
