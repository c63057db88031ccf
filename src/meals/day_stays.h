// The stays around one day as the day sheets read them, each with its guest, party, room of
// each night around the day, and how it arrives. Read in a few queries for the whole day.
#pragma once

#include "keys/stay_key.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct DayStay {
    StayKey key;
    QString guestName; // NAME1 followed directly by NAME2
    int adults = 0;
    int children = 0;
    int transport = 0; // KOTU
    int pickUp = 0;    // SOGEI
    QString roomId;    // the stay's own (its first night's)
    QString roomName;
    QHash<QDate, QString> nightRoomIds; // the nights before and on the day, where stored
    QHash<QDate, QString> nightRoomNames;

    // The room of a night: its own, else the stay's.
    QString roomIdOn(QDate night) const { return nightRoomIds.value(night, roomId); }
    QString roomNameOn(QDate night) const { return nightRoomNames.value(night, roomName); }
};

// The stays covering `day` (check-in on or before, check-out on or after) in check-in, guest
// order; nullopt when a query failed (the session told why).
std::optional<QList<DayStay>> LoadDayStays(QDate day);

} // namespace kvx
