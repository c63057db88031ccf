// The process-wide session state: the one database session, the settings, the staff logged
// in, the working date, and the exchange with the postal-code lookup and the input method.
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
// The day picked on the calendar, whose stays the stay list shows.
extern QDateTime G_WORKDATE;
// Postal-code lookup: mode 1 searches G_ADRSKEY, mode 2 searches G_ADRS1 and G_ADRS2.
extern QString G_ADRSKEY;
extern QString G_ADRS1;
extern QString G_ADRS2;
extern qint32 G_ADRSMODE;
// Readings collected from the input method.
extern QString G_IMEREAD;

} // namespace kvx
