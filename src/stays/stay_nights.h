// The room of each night of a stay (T_KVX_HEYAWARI): read, and written within a save's
// transaction so that a room is never stored twice on a night and T_KVX_RIYOU.ROOM stays the
// first night's room. Saving, moving and deleting a stay keep them; the room rack moves them.
#pragma once

#include "keys/stay_key.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

class SaveTransaction;

struct StayNight {
    QDate night;
    QString roomId;    // "" for a night without a room
    QString clashRoom; // without a room: the room it was meant for when another stay held it
};

// The stored nights of the stay, by night; nullopt when the query failed (the session has told
// the user why).
std::optional<QList<StayNight>> storedStayNights(const StayKey& key);

// The nights of `key` that keep the rooms of `previous` (the stay's nights before its dates
// changed): a night it had keeps its room; a night before or after takes the room of its first
// or last night. Without previous nights, every night is meant for `roomId`.
QList<StayNight> nightsKeptFrom(const StayKey& key, const QList<StayNight>& previous,
                                const QString& roomId);

// The nights of `key` all meant for `roomId` ("" for none).
QList<StayNight> nightsInRoom(const StayKey& key, const QString& roomId);

enum class NightsWrite { Written, LostRace, Failed };

// Replaces the stored nights of `key` by `nights` within `transaction`: a night whose room
// another stay holds, or is stopped (out of order), goes without a room, marked with the room
// meant. Sets the stay's ROOM to
// its first night's room. LostRace when another terminal took a room on a night meanwhile
// (the database refused it; the transaction is rolled back, nothing told); Failed when a
// statement failed (the session told the user, the transaction is rolled back).
NightsWrite writeStayNights(SaveTransaction& transaction, const StayKey& key,
                            const QList<StayNight>& nights);

// Removes the stay's nights within `transaction`; false when it failed (told, rolled back).
bool clearStayNights(SaveTransaction& transaction, const StayKey& key);

// "他の端末で部屋割りが変更されました。…": what the clerk is told after a LostRace.
QString nightsTakenElsewhere();

} // namespace kvx
