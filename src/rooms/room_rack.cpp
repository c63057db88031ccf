/*
 * Loads the room rack from the database: the chart's rooms from the master, holidays, each night a
 * stay holds a room, receipt states and daily room statuses. loadRoomRack builds a rack for a
 * slice of the master, and refreshRoomRack re-reads chosen rooms of an existing one. Both go
 * through readRoomNights, which fills a copy and replaces the caller's rack only once every query
 * has succeeded, so a failed refresh leaves the chart unchanged. placeNights joins the
 * stay-and-night ordered rows into bars and departure days, and stateOf then gives each bar its
 * state.
 */
#include "rooms/room_rack.h"

#include "rooms/room_days.h"
#include "stays/stay_list_rows.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QHash>
#include <algorithm>

namespace kvx {

namespace {

struct NightRow {
    StayKey stay;
    QDate night;
    QString roomId;
    QString clashRoom;
    QString guestName;
    int adults = 0;
    int children = 0;
};

// The lane's nights and those of the rooms named: the shown rooms and the deleted ones the
// lane holds. (Asking the master for every night's room would cost the room index.)
QString roomListCondition(const QList<MasterRoom>& rooms, const QSet<QString>& lostRooms) {
    QStringList ids;
    for (const MasterRoom& room : rooms)
        ids << ToSqlLiteral(room.id);
    for (const QString& room : lostRooms)
        ids << ToSqlLiteral(room);
    // With no rooms named, only the nights without a room are read, which keeps the IN list from
    // being empty.
    if (ids.isEmpty())
        return QStringLiteral(" AND T_KVX_HEYAWARI.ROOM IS NULL");
    return QStringLiteral(" AND (T_KVX_HEYAWARI.ROOM IS NULL OR T_KVX_HEYAWARI.ROOM IN (") +
           ids.join(u',') + QStringLiteral("))");
}

// The nights from `from` through `last` in the shown rooms, the lost ones and without a room,
// by stay and night; all rooms' when `rooms` is every room.
std::optional<QList<NightRow>> nightRows(QDate from, QDate last, const QList<MasterRoom>& rooms,
                                         const QSet<QString>& lostRooms, bool everyRoom) {
    // The inner join keeps only nights whose stay has a T_KVX_RIYOU row; the left join keeps
    // nights whose guest has no T_KVX_USER row. The ordering by stay key and night is what
    // placeNights relies on to find a stay's consecutive nights in neighbouring rows.
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral(
            "SELECT T_KVX_HEYAWARI.ID, T_KVX_HEYAWARI.CKIDATE, T_KVX_HEYAWARI.CKODATE, "
            "T_KVX_HEYAWARI.NIGHT, T_KVX_HEYAWARI.ROOM, T_KVX_HEYAWARI.JUFUKU, "
            "T_KVX_RIYOU.NINZU1, T_KVX_RIYOU.NINZU2, T_KVX_USER.NAME1, T_KVX_USER.NAME2 FROM "
            "(T_KVX_HEYAWARI INNER JOIN T_KVX_RIYOU ON T_KVX_RIYOU.ID = T_KVX_HEYAWARI.ID AND "
            "T_KVX_RIYOU.CKIDATE = T_KVX_HEYAWARI.CKIDATE AND T_KVX_RIYOU.CKODATE = "
            "T_KVX_HEYAWARI.CKODATE) LEFT JOIN T_KVX_USER ON T_KVX_USER.ID = T_KVX_HEYAWARI.ID "
            "WHERE T_KVX_HEYAWARI.NIGHT >= ") +
        JetDateLiteral(from) + QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT <= ") +
        JetDateLiteral(last) + (everyRoom ? QString() : roomListCondition(rooms, lostRooms)) +
        QStringLiteral(" ORDER BY T_KVX_HEYAWARI.ID, T_KVX_HEYAWARI.CKIDATE, "
                       "T_KVX_HEYAWARI.CKODATE, T_KVX_HEYAWARI.NIGHT"));
    if (!r)
        return std::nullopt;
    QList<NightRow> rows;
    rows.reserve(r->recordCount());
    for (; !r->eof(); r->moveNext()) {
        rows.append({{fieldText(*r, u"ID"), r->value(u"CKIDATE").toDate().date(),
                      r->value(u"CKODATE").toDate().date()},
                     r->value(u"NIGHT").toDate().date(),
                     fieldText(*r, u"ROOM").trimmed(),
                     fieldText(*r, u"JUFUKU").trimmed(),
                     fieldText(*r, u"NAME1") + fieldText(*r, u"NAME2"),
                     int(NullToDefault(r->field(u"NINZU1")).toInt64()),
                     int(NullToDefault(r->field(u"NINZU2")).toInt64())});
    }
    closeRecords(r);
    return rows;
}

std::optional<QSet<QDate>> holidaysOf(QDate first, QDate last) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT HOLDATE FROM T_KVX_HOLIDAY WHERE HOLDATE >= ") +
        JetDateLiteral(first) + QStringLiteral(" AND HOLDATE <= ") + JetDateLiteral(last));
    if (!r)
        return std::nullopt;
    QSet<QDate> days;
    for (; !r->eof(); r->moveNext())
        days.insert(r->value(u"HOLDATE").toDate().date());
    closeRecords(r);
    return days;
}

// The receipt state of each stay named, from its own lines.
std::optional<QHash<StayKey, ReceiptState>> receiptStates(const QList<StayKey>& stays, QDate first,
                                                          QDate last) {
    QHash<StayKey, ReceiptState> states;
    if (stays.isEmpty())
        return states;
    QStringList ids;
    for (const StayKey& stay : stays)
        ids << ToSqlLiteral(stay.guestId);
    ids.removeDuplicates();
    // The stays counted are those overlapping the chart: checking out after its first day and in
    // by its last. COUNT(RYOSYUDT) counts only lines with a receipt date, so lines minus it are
    // those not yet receipted. A stay with no lines is absent and is treated as Open in
    // readRoomNights.
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE, COUNT(*) AS N, COUNT(RYOSYUDT) AS P FROM "
                       "T_KVX_MEISAI WHERE ID IN (") +
        ids.join(u',') + QStringLiteral(") AND CKODATE > ") + JetDateLiteral(first) +
        QStringLiteral(" AND CKIDATE <= ") + JetDateLiteral(last) +
        QStringLiteral(" GROUP BY ID, CKIDATE, CKODATE"));
    if (!r)
        return std::nullopt;
    for (; !r->eof(); r->moveNext()) {
        const qint64 lines = NullToDefault(r->field(u"N")).toInt64();
        const qint64 receipted = NullToDefault(r->field(u"P")).toInt64();
        states.insert({fieldText(*r, u"ID"), r->value(u"CKIDATE").toDate().date(),
                       r->value(u"CKODATE").toDate().date()},
                      receiptStateOf(lines - receipted, receipted));
    }
    closeRecords(r);
    return states;
}

// A stay not yet checked in is Reserved whatever its receipts. From check-in on, only a Settled
// receipt state makes it CheckedOut.
StayState stateOf(const StayKey& stay, ReceiptState receipts, QDate today) {
    if (stay.checkIn > today)
        return StayState::Reserved;
    return receipts == ReceiptState::Settled ? StayState::CheckedOut : StayState::InHouse;
}

bool continues(const RackBar& bar, const NightRow& row) {
    return bar.stay == row.stay && bar.lastNight.addDays(1) == row.night;
}

// Joins the nights of the chart into bars, and gathers each room's departures. A night stored
// in a room the master no longer has goes to the lane, naming that room.
void placeNights(RoomRack& rack, const QList<NightRow>& rows, QHash<QString, QList<QDate>>& left,
                 QHash<QString, qsizetype>& roomIndex) {
    QList<QString> laneRooms; // per lane bar: the room it was meant for, or is lost from
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const NightRow& row = rows.at(i);
        // nextHere tells whether the stay spends the next night in this same room; if not, the day
        // after this night is a departure from it. Example: a stay in room A on the 1st and 2nd,
        // then room B on the 3rd, leaves A on the 3rd.
        const bool nextHere = i + 1 < rows.size() && rows.at(i + 1).stay == row.stay &&
                              rows.at(i + 1).night == row.night.addDays(1) &&
                              rows.at(i + 1).roomId == row.roomId;
        // A departure after the chart's last night is past every column and is not recorded. The
        // row for the night before the chart still records its departure on the chart's first day,
        // and is then skipped.
        if (!row.roomId.isEmpty() && !nextHere && row.night < rack.last())
            left[row.roomId].append(row.night.addDays(1));
        if (row.night < rack.first)
            continue;
        // The state is a placeholder until readRoomNights settles it from the receipts.
        RackBar bar{
            row.stay,  row.guestName, row.adults, row.children, StayState::Reserved, row.night,
            row.night, false,         {}};
        const auto room = roomIndex.constFind(row.roomId);
        if (!row.roomId.isEmpty() && room != roomIndex.constEnd()) {
            QList<RackBar>& bars = rack.rooms[*room].bars;
            // Only the room's last bar can grow, because rows come stay by stay. A stay that
            // leaves a room and comes back gets a second bar there.
            if (!bars.isEmpty() && continues(bars.last(), row))
                bars.last().lastNight = row.night;
            else
                bars.append(bar);
            continue;
        }
        bar.clash = row.roomId.isEmpty() && !row.clashRoom.isEmpty();
        bar.lostRoom = row.roomId;
        const QString laneRoom = bar.clash ? row.clashRoom : row.roomId;
        // laneRooms runs parallel to rack.lane. A lane bar grows only while the stay, its clash
        // flag and the room it names all stay the same.
        if (!rack.lane.isEmpty() && continues(rack.lane.last(), row) &&
            rack.lane.last().clash == bar.clash && laneRooms.last() == laneRoom) {
            rack.lane.last().lastNight = row.night;
            continue;
        }
        rack.lane.append(bar);
        laneRooms.append(laneRoom);
    }
}

// Reads afresh the bars and statuses of `rooms`, rooms of the chart, and its lane: all the
// chart's nights when `everyRoom` (nights in deleted rooms included), else those of the rooms
// and of the deleted rooms named.
bool readRoomNights(RoomRack& rack, const QList<MasterRoom>& rooms, bool everyRoom,
                    const QSet<QString>& lostRooms = {}) {
    const std::optional<QHash<QString, StoredRoomStatus>> statuses = storedRoomStatuses();
    // The night before the chart tells who left on its first day; earlier departures come
    // from the rooms' own history.
    const std::optional<QList<NightRow>> rows =
        statuses ? nightRows(rack.first.addDays(-1), rack.last(), rooms, lostRooms, everyRoom)
                 : std::nullopt;
    const std::optional<QHash<QString, QDate>> earlier =
        rows ? lastDeparturesBefore(rack.first, rooms) : std::nullopt;
    if (!earlier)
        return false;

    // Working on a copy means the caller's rack changes only on success. Rooms outside `rooms`
    // keep their bars and nights, but the lane is always cleared, since every read includes the
    // nights without a room.
    RoomRack read = rack;
    QHash<QString, qsizetype> roomIndex;
    QSet<qsizetype> readRooms;
    for (qsizetype i = 0; i < read.rooms.size(); ++i)
        roomIndex.insert(read.rooms[i].id, i);
    for (const MasterRoom& room : rooms) {
        const qsizetype i = roomIndex.value(room.id, -1);
        if (i < 0)
            continue;
        readRooms.insert(i);
        read.rooms[i].bars.clear();
        read.rooms[i].nights.clear();
    }
    read.lane.clear();
    // Departures before the chart seed each room's list; placeNights adds those from the chart's
    // first day on.
    QHash<QString, QList<QDate>> left;
    for (auto it = earlier->constBegin(); it != earlier->constEnd(); ++it)
        left[it.key()].append(*it);
    placeNights(read, *rows, left, roomIndex);

    QList<StayKey> stays;
    for (const qsizetype i : std::as_const(readRooms)) {
        for (const RackBar& bar : read.rooms[i].bars)
            stays.append(bar.stay);
    }
    for (const RackBar& bar : read.lane)
        stays.append(bar.stay);
    const std::optional<QHash<StayKey, ReceiptState>> receipts =
        receiptStates(stays, read.first, read.last());
    if (!receipts)
        return false;
    // Today is read once, so every bar is judged against the same day.
    const QDate today = QDate::currentDate();
    const auto settle = [&](RackBar& bar) {
        bar.state = stateOf(bar.stay, receipts->value(bar.stay, ReceiptState::Open), today);
    };
    for (const qsizetype i : std::as_const(readRooms)) {
        RackRoom& room = read.rooms[i];
        std::for_each(room.bars.begin(), room.bars.end(), settle);
        std::sort(room.bars.begin(), room.bars.end(),
                  [](const RackBar& a, const RackBar& b) { return a.firstNight < b.firstNight; });
        const auto stored = statuses->constFind(room.id);
        const StoredRoomStatus* status = stored == statuses->constEnd() ? nullptr : &*stored;
        const QDate countFrom = departuresCountFrom(status);
        for (int d = 0; d < read.days; ++d)
            room.nights.append(
                roomStatusOn(status, read.first.addDays(d), left.value(room.id), countFrom));
    }
    std::for_each(read.lane.begin(), read.lane.end(), settle);
    // Ordering by first night, then guest ID, gives packLane in rack_picture.cpp the sorted lane
    // its greedy rows need, and keeps the order the same between reads.
    std::stable_sort(read.lane.begin(), read.lane.end(), [](const RackBar& a, const RackBar& b) {
        return a.firstNight != b.firstNight ? a.firstNight < b.firstNight
                                            : a.stay.guestId < b.stay.guestId;
    });
    rack = std::move(read);
    return true;
}

} // namespace

std::optional<RoomRack> loadRoomRack(QDate first, int days, RackRooms shown) {
    RoomRack rack;
    rack.first = first;
    rack.days = days;
    // An invalid date or no days gives an empty rack, not nullopt, and runs no query.
    if (!first.isValid() || days < 1)
        return rack;
    const std::optional<QList<MasterRoom>> all = masterRooms();
    if (!all)
        return std::nullopt;
    // The offset is clamped into the master, and a negative count takes every room after it. Only
    // a slice that covers the whole master reads with everyRoom, which is how nights in deleted
    // rooms reach the lane.
    const qsizetype offset = std::clamp<qsizetype>(shown.offset, 0, all->size());
    const QList<MasterRoom> rooms = all->mid(offset, shown.count < 0 ? -1 : qsizetype(shown.count));
    const std::optional<QSet<QDate>> holidays = holidaysOf(first, rack.last());
    if (!holidays)
        return std::nullopt;
    rack.holidays = *holidays;
    for (const MasterRoom& room : rooms)
        rack.rooms.append({room.id, room.name, room.size, room.capacity, {}, {}});
    if (!readRoomNights(rack, rooms, rooms.size() == all->size()))
        return std::nullopt;
    return rack;
}

bool refreshRoomRack(RoomRack& rack, const QSet<QString>& rooms) {
    // A rack with no dates has nothing to refresh and reports success.
    if (!rack.first.isValid() || rack.days < 1)
        return true;
    QList<MasterRoom> shown;
    // Rooms named but not on the chart are ignored; an empty set still re-reads the lane.
    for (const RackRoom& room : std::as_const(rack.rooms)) {
        if (rooms.contains(room.id))
            shown.append({room.id, room.name, room.size, room.capacity});
    }
    // Deleted rooms are found by a whole read; their nights stay in the lane until moved.
    QSet<QString> lost;
    for (const RackBar& bar : std::as_const(rack.lane)) {
        if (!bar.lostRoom.isEmpty())
            lost.insert(bar.lostRoom);
    }
    return readRoomNights(rack, shown, false, lost);
}

} // namespace kvx
