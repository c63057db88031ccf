// The room rack (部屋割り表) as plain data: the inn's rooms against a run of nights, each stay a
// bar over the nights it spends in a room, the nights without a room in a lane above, and the
// moves the chart makes — each one transaction. The window shows and calls these; kvxctl rack,
// assign and unassign print and call the same.
#pragma once

#include "keys/stay_key.h"
#include "rooms/room_status.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace kvx {

// Reserved before its check-in; in the house from it; checked out once every line of the
// stay is receipted (settling is what the desk does at the check-out).
enum class StayState { Reserved, InHouse, CheckedOut };

// The nights of one stay in one room (or in the lane) that follow each other, within the chart.
struct RackBar {
    StayKey stay;
    QString guestName; // NAME1 followed by NAME2
    int adults = 0;
    int children = 0;
    StayState state = StayState::Reserved;
    QDate firstNight;   // within the chart
    QDate lastNight;    // within the chart, on or after firstNight
    bool clash = false; // lane only: left without a room because another stay held it (重複)
    QString lostRoom;   // lane only: the room, since deleted from the master, it is stored in
};

// The room's status on one night of the chart.
struct RackRoomNight {
    RoomStatus status = RoomStatus::Clean;
    QString reason; // why it is stopped
    QDate until;    // last stopped night; invalid for a stop without an end
};

struct RackRoom {
    QString id;
    QString name;
    QString size;
    std::optional<int> capacity; // USERNUM; none when the master has no number
    QList<RackBar> bars;         // in night order
    QList<RackRoomNight> nights; // one per night of the chart
};

struct RoomRack {
    QDate first;
    int days = 0;
    QList<RackRoom> rooms; // in the room master's order (by ID)
    QList<RackBar> lane;   // nights without a room (or in a deleted one), by first night, guest
    QSet<QDate> holidays;  // the chart's holidays

    QDate last() const { return first.addDays(days - 1); }
};

// Which of the master's rooms a chart shows: all, or `count` from the `offset`-th on (a window
// showing part of a large inn reads no more than it shows; such a chart's lane leaves out
// nights in rooms deleted from the master, which only a chart of every room finds).
struct RackRooms {
    int offset = 0;
    int count = -1; // all from offset on
};

// The chart of `days` nights from `first`; nullopt when a query failed (the session has told
// the user why).
std::optional<RoomRack> loadRoomRack(QDate first, int days, RackRooms rooms = {});

// Reads again the lane and those of `rooms` the chart shows, after a move changed them: the
// other rooms are kept as they were read. False when a query failed (told); the chart is then
// as before.
bool refreshRoomRack(RoomRack& rack, const QSet<QString>& rooms);

// What a move did, for the window to show.
enum class RackOutcome {
    Done,             // written; reload the chart
    Refused,          // nothing written; message says why (the other guest, a stopped room)
    SwapOffered,      // nothing written; swapWith covers the same nights: offer swapStays
    CapacityQuestion, // nothing written; ask message, then call again with Capacity::Accepted
    LostRace,         // another terminal took a night meanwhile: show message, reload
    Failed,           // the database failed; the session has told the user
};

struct RackResult {
    RackOutcome outcome = RackOutcome::Failed;
    QString message;
    std::optional<StayKey> swapWith;
    QSet<QString> rooms; // Done: the rooms whose nights it changed, for refreshRoomRack
};

enum class Capacity { Ask, Accepted };

// Puts the stay's nights (all of them, or those from `fromNight` on) into the room. Refused
// when a night there is held by another stay, naming its guest (offered as a swap when that
// one stay holds exactly the nights carried), or when the room is stopped on a night; with
// Capacity::Ask a party larger than the room's capacity is asked about first.
RackResult assignStay(const StayKey& stay, const QString& roomId, QDate fromNight = {},
                      Capacity capacity = Capacity::Ask);

// Exchanges the rooms of the two stays on the nights `stay` carries (all, or from
// `fromNight` on): each night of `stay` goes where `other` was and the other's night where
// `stay` was (the lane included). Refused unless `other` holds exactly those nights in one room.
RackResult swapStays(const StayKey& stay, const StayKey& other, QDate fromNight = {},
                     Capacity capacity = Capacity::Ask);

// Sends the stay's nights (all, or from `fromNight` on) to the lane.
RackResult unassignStay(const StayKey& stay, QDate fromNight = {});

} // namespace kvx
