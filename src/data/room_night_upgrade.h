// The start-time upgrade that gives every night of every stay its room: a database of an
// earlier version held one room per stay (T_KVX_RIYOU.ROOM). Run by kvx and kvxctl whenever
// they open the database, after the tables exist.
#pragma once

#include <QString>

namespace kvx {

class ADODB001;

// Fills the empty table of room nights from the stays' rooms, in one transaction, so a
// process killed halfway leaves it empty and the next start does the whole again. Stays in
// check-in order take their room night by night; a night another stay took first is left
// without a room, marked with the room it was meant for, and the stay's ROOM becomes its
// first night's room. Returns what the clerk should be told ("" for nothing): how many nights
// were left without a room. A table with rows, or a failure, changes nothing.
QString UpgradeRoomNights(ADODB001& db);

} // namespace kvx
