// The housekeeping sheet of a day (客室清掃表): every room with its status, the party leaving
// it that day and the party arriving. kvxctl print cleaning shows its cells; the room rack
// and kvxctl print it.
#pragma once

#include "rooms/room_status.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

class NewWorkbook;

struct CleaningParty {
    QString guestId;
    QString guestName;
    int adults = 0;
    int children = 0;
};

struct CleaningRoom {
    QString roomName;
    RoomStatus status = RoomStatus::Clean;
    QString reason;                 // of a stop
    QList<CleaningParty> departing; // their last night here was the night before
    QList<CleaningParty> arriving;  // their first night here is this night
};

struct CleaningSheet {
    QDate day;
    QList<CleaningRoom> rooms; // in the room master's order
};

// nullopt when a query failed (the session has told the user why).
std::optional<CleaningSheet> loadCleaningSheet(QDate day);

// The sheet's cells, a header row then one row per room: 部屋, 状態, 出発, 人数, 到着, 人数,
// and 確認 left blank for housekeeping's mark.
// Several parties in one cell are joined by "、"; persons read "大人2 子供1".
QList<QStringList> cleaningSheetCells(const CleaningSheet& sheet);

// The cells on A4 pages one page wide, the day in the page header, framed with thin lines.
void FillCleaningBook(NewWorkbook& book, const CleaningSheet& sheet);

} // namespace kvx
