// The process-wide session state: the one database session, the settings, and the values
// the modal windows hand to one another. Nothing else is global.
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
// Guest the next window works on, and how it opens: 0 new, 1 edit, -1 show and offer deletion.
extern QString G_USERID;
extern qint32 G_USERMODE;
// The one stay the stay window works on, beside G_USERID: its check-in and check-out dates
// (invalid in new mode). A guest may have two stays covering one day, so a date alone is not
// enough to name a stay.
extern QDateTime G_CKIDATE;
extern QDateTime G_CKODATE;
// A modal child saved data; its caller reloads its list.
extern bool G_UPDATED;
extern QDateTime G_WORKDATE;
// Postal-code lookup: mode 1 searches G_ADRSKEY, mode 2 searches G_ADRS1 and G_ADRS2.
extern QString G_ADRSKEY;
extern QString G_ADRS1;
extern QString G_ADRS2;
extern qint32 G_ADRSMODE;
// Readings collected from the input method.
extern QString G_IMEREAD;

} // namespace kvx
