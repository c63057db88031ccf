// kvxctl's twins of the room rack (部屋割り表): the chart as text, and the moves and room
// statuses the window makes. Messages go to standard error as "kvxctl COMMAND: …".
#pragma once

#include <QStringList>

namespace kvx::ctl {

// rack yyyy/mm/dd [DAYS]: a header line, then one tab-separated line per lane line (nights
// without a room, "重複" for those left by a clash) and per room: its name, one field per
// night (the guest ID or "."), and the room's status on the first day. 14 days unless given.
int rackCommand(const QStringList& args);
// assign GUEST CHECKIN ROOM [--from yyyy/mm/dd] [--swap]: the stay checking in on CHECKIN
// into ROOM (its ID or name), all its nights or those from --from on. A taken or stopped night
// exits 1 with nothing changed; --swap exchanges rooms where the chart would offer it.
int assignCommand(const QStringList& args);
// unassign GUEST CHECKIN [--from yyyy/mm/dd]: the nights to the lane.
int unassignCommand(const QStringList& args);
// room-status ROOM STATUS [--until yyyy/mm/dd] [--reason TEXT]: the room's status from today.
int roomStatusCommand(const QStringList& args);

} // namespace kvx::ctl
