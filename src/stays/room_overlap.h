// Two parties in one room: the other stays holding the room on any night of a stay, and a
// stop of the room then, so that saving can ask before a room is booked twice or used while
// out of order.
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

// The room's stop (out of order) when it covers a night from `checkIn` to the night before
// `checkOut`.
struct RoomStop {
    QDate from;
    QDate to; // invalid: no end
    QString reason;
};
std::optional<std::optional<RoomStop>> RoomStopDuring(const QString& roomId, QDate checkIn,
                                                      QDate checkOut);

// "萩の間は次の利用と泊日が重なっています。…このまま保存してもよろしいですか？", naming the
// room's stop too when there is one.
QString RoomOverlapQuestion(const QString& roomName, const QList<RoomHolder>& holders,
                            const std::optional<RoomStop>& stop = std::nullopt);

} // namespace kvx
