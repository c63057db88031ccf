// What the rack and the housekeeping sheet both read: the rooms of the master, the stored
// statuses, and a room's status on a day from its status and the stays that left it.
#pragma once

#include "rooms/room_rack.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct MasterRoom {
    QString id;
    QString name;
    QString size;
    std::optional<int> capacity;
};

// Every room by ID; nullopt when the query failed (the session has told the user why).
std::optional<QList<MasterRoom>> masterRooms();

struct StoredRoomStatus {
    RoomStatus status = RoomStatus::Clean;
    QDate setOn; // invalid when never set
    QDate stopFrom;
    QDate stopTo; // invalid: no end
    QString reason;
};

// The stored statuses by room ID; nullopt when the query failed (told).
std::optional<QHash<QString, StoredRoomStatus>> storedRoomStatuses();

// The day from which a room's departures count: the day after its status was set; invalid for
// a room never given one, whose every departure counts.
QDate departuresCountFrom(const StoredRoomStatus* stored);

// Each room's last departure before `day` (the day after a stay's last night in it); rooms
// never left before it are absent. nullopt when a query failed (told).
std::optional<QHash<QString, QDate>> lastDeparturesBefore(QDate day,
                                                          const QList<MasterRoom>& rooms);

// The room's status on `day`: stopped on a night of its stop; 未清掃 when a stay left it
// (`departures`, the days a stay's last night in the room was the night before) on a day
// from `countFrom` (invalid: any) through `day`; otherwise as set (清掃済 when never set).
RackRoomNight roomStatusOn(const StoredRoomStatus* stored, QDate day,
                           const QList<QDate>& departures, QDate countFrom);

} // namespace kvx
