// What the room rack shows, as plain data: a head per night column, a head per row (the
// lane's rows first, then the rooms in master order), and bars, each a run of nights of one
// stay in one row. Built from the chart the core reads; the view only paints it.
#pragma once

#include "keys/stay_key.h"
#include "rooms/room_rack.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace kvx {

struct RackNightHead {
    QDate night;
    quint32 background = 0; // 0xRRGGBB, as the calendar colours the day
    bool today = false;
};

struct RackRowHead {
    bool lane = false;
    QString roomId; // "" on a lane row
    QString name;   // "未割当" on a lane row
    QString size;
    int capacity = 0; // USERNUM; 0 unknown
    QString status; // today's 清掃済 / 未清掃 / 点検待ち / 使用停止; "" on a lane row
};

// Nights of a room that are out of order.
struct RackStop {
    int row = 0;
    int firstNight = 0;
    int lastNight = 0;
    QString reason;
};

struct ChartBar {
    StayKey stay;
    int row = 0;
    int firstNight = 0; // columns of the chart, clipped to it
    int lastNight = 0;
    bool goesOnBefore = false; // the stay has nights before this run (off the chart or elsewhere)
    bool goesOnAfter = false;
    QString text; // "山田太郎 (2/1)", "重複 山田太郎 (2/1)"
    quint32 fill = 0;
    quint32 border = 0;
    bool clash = false; // drawn with a heavy border: a clash, or a night in a deleted room

    friend bool operator==(const ChartBar&, const ChartBar&) = default;
};

struct RackPicture {
    QList<RackNightHead> nights;
    QList<RackRowHead> rows;
    QList<ChartBar> bars;
    QList<RackStop> stops;

    int laneRows() const;
    // The bar covering a cell, or null.
    const ChartBar* barAt(int row, int night) const;
    // The row of a room; -1 when it is not on the chart.
    int rowOfRoom(const QString& roomId) const;
};

// The chart as drawn on `today`: nights coloured as the calendar colours them, today marked;
// the lane packed into as few rows as hold its bars without overlap (one at least); each
// room with today's status and its stopped nights; each bar "山田太郎 (2/1)" in the colours of
// its stay's state, a clash's text led by "重複", a deleted room's by "削除済の部屋".
RackPicture buildRackPicture(const RoomRack& rack, QDate today);

} // namespace kvx
