#include "zulcom/session_state.h"

namespace kvx {

std::unique_ptr<ADODB001> G_DB;
SystemSettingsRecord SystemSettings;

bool G_LOGINOK = false;
QString G_LOGINID;
QString G_LOGINNAME;
QDateTime G_WORKDATE;
QString G_ADRSKEY;
QString G_ADRS1;
QString G_ADRS2;
qint32 G_ADRSMODE = 0;
QString G_IMEREAD;

} // namespace kvx
