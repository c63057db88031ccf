// The stay a command names: GUEST and a DATE the stay covers and, where two stays of the
// guest cover it, --checkin yyyy/mm/dd. Messages go to standard error as
// "kvxctl COMMAND: …" (`command` is "print card", "issue" …).
#pragma once

#include "keys/stay_key.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace kvx::ctl {

// Takes "--checkin DATE" out of args into checkIn (left invalid without it); false after
// saying why when the date is missing or not a date.
bool takeCheckInOption(const char* command, QStringList& args, QDate& checkIn);

// The one stay of the guest covering `day` (the one checking in on `checkIn` when given);
// nullopt after saying why: none, two, or the query failed (told by the session).
std::optional<StayKey> oneStayCovering(const char* command, const QString& guest, QDate day,
                                       QDate checkIn);

// The one stay of the guest checking in on `checkIn`; nullopt after saying why.
std::optional<StayKey> stayCheckingIn(const char* command, const QString& guest, QDate checkIn);

} // namespace kvx::ctl
