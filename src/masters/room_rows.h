// The rooms of T_KVX_ROOM as the master window edits them: the number a new room gets and
// the statements that load, replace and delete the rooms.
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kvx {

class SaveTransaction;

// One grid row as typed; id "" for a room not yet stored.
struct RoomRow {
    QString id;
    QString name;
    QString size;
    QString capacity; // "" stores no number
    QString memo;
};

// Every room, by ID.
QString roomLoadSql();
// The stored rooms, by ID, a capacity stored as no number as ""; nullopt when they could not
// be read (the session has told the user why).
std::optional<QList<RoomRow>> storedRooms();
// Every room goes before a save inserts the grid's rows again.
QString roomClearSql();
QString roomDeleteSql(const QString& id);
// The row with its ID; stamp is "yyyy/mm/dd hh:mm:ss".
QString roomInsertSql(const RoomRow& row, const QString& id, const QString& stamp);

// The number after the largest stored ID, six digits ("000001" for no room); nullopt when it
// could not be read (the session has told the user why). A save gives it to a new row once
// the rows before it are inserted again.
std::optional<QString> nextRoomId();

// Replaces every room by `rows` within `transaction`, in their order, a row without an ID
// numbered by nextRoomId as it comes. The numbers given, each with the index of its row;
// nullopt when a statement failed (the session told the user, the transaction rolled back).
std::optional<QList<std::pair<qsizetype, QString>>>
saveRooms(SaveTransaction& transaction, const QList<RoomRow>& rows, const QString& stamp);

} // namespace kvx
