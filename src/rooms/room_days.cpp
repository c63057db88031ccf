/*
 * Reads the room master and the stored room statuses, and works out when each room was last left
 * before a day, so that a room's status on each day of the chart can be decided. Each query
 * function returns nullopt when openRecords yields no record set, and callers chain those
 * optionals so that any failure ends the read. lastDeparturesBefore runs up to four queries on the
 * night table. roomStatusOn then combines a stored status, its stop period and the departure days
 * into one night's status.
 */
#include "rooms/room_days.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

QDate dateField(const RecordSet& records, QStringView name) {
    return records.value(name).toDate().date();
}

// Each ID is quoted with ToSqlLiteral; every caller here passes a non-empty list.
QString roomsIn(const QStringList& ids) {
    QStringList literals;
    for (const QString& id : ids)
        literals << ToSqlLiteral(id);
    return QStringLiteral("ROOM IN (") + literals.join(u',') + u')';
}

// Each room's last night matching `condition`.
std::optional<QHash<QString, QDate>> lastNightsWhere(const QString& condition) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ROOM, MAX(NIGHT) AS LASTNIGHT FROM T_KVX_HEYAWARI WHERE ") +
        condition + QStringLiteral(" GROUP BY ROOM"));
    if (!r)
        return std::nullopt;
    QHash<QString, QDate> nights;
    for (; !r->eof(); r->moveNext())
        nights.insert(fieldText(*r, u"ROOM").trimmed(), dateField(*r, u"LASTNIGHT"));
    closeRecords(r);
    return nights;
}

struct HeldNight {
    StayKey stay;
    QDate night;
};

// The stays holding each room on the nights matching `condition`, by room and night.
std::optional<QHash<QString, QList<HeldNight>>> heldNightsWhere(const QString& condition) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE, NIGHT, ROOM FROM T_KVX_HEYAWARI WHERE ") +
        condition + QStringLiteral(" ORDER BY ROOM, NIGHT"));
    if (!r)
        return std::nullopt;
    QHash<QString, QList<HeldNight>> held;
    for (; !r->eof(); r->moveNext()) {
        held[fieldText(*r, u"ROOM").trimmed()].append(
            {{fieldText(*r, u"ID"), dateField(*r, u"CKIDATE"), dateField(*r, u"CKODATE")},
             dateField(*r, u"NIGHT")});
    }
    closeRecords(r);
    return held;
}

// A linear search; when several entries share the night, the first one is returned.
const HeldNight* heldOn(const QList<HeldNight>& nights, QDate night) {
    for (const HeldNight& held : nights) {
        if (held.night == night)
            return &held;
    }
    return nullptr;
}

} // namespace

// Ordered by ID, which becomes the order of the chart's room rows; a null USERNUM becomes nullopt.
std::optional<QList<MasterRoom>> masterRooms() {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ID, ROOMNAME, ROOMSIZE, USERNUM FROM T_KVX_ROOM ORDER BY ID"));
    if (!r)
        return std::nullopt;
    QList<MasterRoom> rooms;
    for (; !r->eof(); r->moveNext()) {
        const Variant capacity = r->value(u"USERNUM");
        rooms.append(
            {fieldText(*r, u"ID").trimmed(), fieldText(*r, u"ROOMNAME").trimmed(),
             fieldText(*r, u"ROOMSIZE").trimmed(),
             capacity.isNull() ? std::nullopt : std::optional<int>(int(capacity.toInt64()))});
    }
    closeRecords(r);
    return rooms;
}

std::optional<QHash<QString, StoredRoomStatus>> storedRoomStatuses() {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ROOM, JOTAI, SETDATE, STOPFROM, STOPTO, RIYU FROM T_KVX_HEYAJOTAI"));
    if (!r)
        return std::nullopt;
    QHash<QString, StoredRoomStatus> statuses;
    for (; !r->eof(); r->moveNext()) {
        const qint64 status = NullToDefault(r->field(u"JOTAI")).toInt64();
        // Stored values from 0 up to, but not including, OutOfOrder map to a status. Any other
        // value, OutOfOrder included, reads as Clean, since roomStatusOn stops a room only through
        // its stop dates.
        statuses.insert(fieldText(*r, u"ROOM").trimmed(),
                        {status >= 0 && status < qint64(RoomStatus::OutOfOrder) ? RoomStatus(status)
                                                                                : RoomStatus::Clean,
                         dateField(*r, u"SETDATE"), dateField(*r, u"STOPFROM"),
                         dateField(*r, u"STOPTO"), fieldText(*r, u"RIYU").trimmed()});
    }
    closeRecords(r);
    return statuses;
}

QDate departuresCountFrom(const StoredRoomStatus* stored) {
    // A status set on the day a stay left is taken as set after it left.
    return stored && stored->setOn.isValid() ? stored->setOn.addDays(1) : QDate();
}

std::optional<QHash<QString, QDate>> lastDeparturesBefore(QDate day,
                                                          const QList<MasterRoom>& rooms) {
    QHash<QString, QDate> departures;
    if (rooms.isEmpty())
        return departures;
    QStringList ids;
    for (const MasterRoom& room : rooms)
        ids << room.id;
    // A departure before `day` means a last night on or before `edge`'s eve. The last such
    // night in a room is one, unless its stay goes on into `edge`: then the last departure
    // came before that stay's run of nights began.
    const QDate edge = day.addDays(-1);
    // Example: for the 10th, edge is the 9th. last holds each room's latest night up to the 8th,
    // which is a departure on the 9th at the latest, and around holds the nights of the 8th and
    // the 9th.
    const std::optional<QHash<QString, QDate>> last =
        lastNightsWhere(roomsIn(ids) + QStringLiteral(" AND NIGHT < ") + JetDateLiteral(edge));
    const std::optional<QHash<QString, QList<HeldNight>>> around =
        last ? heldNightsWhere(roomsIn(ids) + QStringLiteral(" AND NIGHT >= ") +
                               JetDateLiteral(edge.addDays(-1)) + QStringLiteral(" AND NIGHT <= ") +
                               JetDateLiteral(edge))
             : std::nullopt;
    if (!around)
        return std::nullopt;
    QHash<QString, StayKey> runningOn;
    for (auto it = last->constBegin(); it != last->constEnd(); ++it) {
        const QList<HeldNight> nights = around->value(it.key());
        const HeldNight* before = heldOn(nights, edge.addDays(-1));
        const HeldNight* onEdge = heldOn(nights, edge);
        // The running case needs that latest night to be the 8th and one stay on both the 8th and
        // the 9th. A different stay on the 9th, or an earlier latest night, means the departure
        // really came before the day.
        if (*it == edge.addDays(-1) && before && onEdge && before->stay == onEdge->stay)
            runningOn.insert(it.key(), before->stay);
        else
            departures.insert(it.key(), it->addDays(1));
    }
    if (runningOn.isEmpty())
        return departures;

    QStringList stayIds;
    for (const StayKey& stay : std::as_const(runningOn))
        stayIds << ToSqlLiteral(stay.guestId);
    // The ID filter is by guest ID only, so the walk below compares whole stay keys.
    const std::optional<QHash<QString, QList<HeldNight>>> runs = heldNightsWhere(
        roomsIn(runningOn.keys()) + QStringLiteral(" AND ID IN (") + stayIds.join(u',') +
        QStringLiteral(") AND NIGHT < ") + JetDateLiteral(edge));
    if (!runs)
        return std::nullopt;
    QStringList before;
    for (auto it = runningOn.constBegin(); it != runningOn.constEnd(); ++it) {
        // Walk back while the night before start is held by the same stay. If it held the 6th to
        // the 9th, start ends on the 6th, and the departure is looked for before that.
        QDate start = edge;
        const QList<HeldNight> nights = runs->value(it.key());
        for (const HeldNight* held = heldOn(nights, start.addDays(-1)); held && held->stay == *it;
             held = heldOn(nights, start.addDays(-1)))
            start = start.addDays(-1);
        before << u'(' + roomsIn({it.key()}) + QStringLiteral(" AND NIGHT < ") +
                      JetDateLiteral(start) + u')';
    }
    // A room with no night before its run began is absent from the result, and so from departures.
    const std::optional<QHash<QString, QDate>> earlier = lastNightsWhere(before.join(u" OR "));
    if (!earlier)
        return std::nullopt;
    for (auto it = earlier->constBegin(); it != earlier->constEnd(); ++it)
        departures.insert(it.key(), it->addDays(1));
    return departures;
}

RackRoomNight roomStatusOn(const StoredRoomStatus* stored, QDate day,
                           const QList<QDate>& departures, QDate countFrom) {
    if (stored && stored->stopFrom.isValid() && stored->stopFrom <= day &&
        (!stored->stopTo.isValid() || day <= stored->stopTo))
        return {RoomStatus::OutOfOrder, stored->reason, stored->stopTo};
    for (QDate left : departures) {
        // Example: a status set on the 5th gives countFrom the 6th. A departure on the 5th is then
        // ignored, while one on the 7th makes the room Dirty on the 8th; a departure after day
        // does not count yet.
        if ((!countFrom.isValid() || countFrom <= left) && left <= day)
            return {RoomStatus::Dirty, {}, {}};
    }
    return {stored ? stored->status : RoomStatus::Clean, {}, {}};
}

} // namespace kvx
