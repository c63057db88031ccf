// Two parties in one room: the other stays holding the room on any night of a stay, so that
// saving can ask before a room is booked twice.
#pragma once

#include "keys/stay_key.h"

#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct RoomHolder {
    StayKey stay;
    QString guestName;
};

// The stays other than `self` that hold room `roomId` on a night from `checkIn` to the night
// before `checkOut`, in check-in order. A stay of no nights (a day use) holds no night. Nullopt
// when the query failed (the user was told).
std::optional<QList<RoomHolder>> RoomHolders(const QString& roomId, QDate checkIn, QDate checkOut,
                                             const std::optional<StayKey>& self);

// "萩の間は次の利用と泊日が重なっています。…このまま保存してもよろしいですか？"
QString RoomOverlapQuestion(const QString& roomName, const QList<RoomHolder>& holders);

} // namespace kvx
