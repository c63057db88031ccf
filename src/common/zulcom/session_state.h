// The process-wide session state: the one database session, the settings and the staff
// logged in.
// Windows are given what they show and return what they chose; nothing else is global.
#pragma once

#include "data/adodb001.h"
#include "zulcom/system_settings.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace kvx {

extern std::unique_ptr<ADODB001> G_DB;
extern SystemSettingsRecord SystemSettings;

extern bool G_LOGINOK;
extern QString G_LOGINID;
extern QString G_LOGINNAME;

} // namespace kvx
