#include "rooms/room_days.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

QDate dateField(const RecordSet& records, QStringView name) {
    return records.value(name).toDate().date();
}

} // namespace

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
        statuses.insert(fieldText(*r, u"ROOM").trimmed(),
                        {status >= 0 && status < qint64(RoomStatus::OutOfOrder) ? RoomStatus(status)
                                                                                : RoomStatus::Clean,
                         dateField(*r, u"SETDATE"), dateField(*r, u"STOPFROM"),
                         dateField(*r, u"STOPTO"), fieldText(*r, u"RIYU").trimmed()});
    }
    closeRecords(r);
    return statuses;
}

QDate departuresCountFrom(const StoredRoomStatus* stored, QDate fallback) {
    // A status set on the day a stay left is taken as set after it left.
    return stored && stored->setOn.isValid() ? stored->setOn.addDays(1) : fallback;
}

RackRoomNight roomStatusOn(const StoredRoomStatus* stored, QDate day,
                           const QList<QDate>& departures, QDate countFrom) {
    if (stored && stored->stopFrom.isValid() && stored->stopFrom <= day &&
        (!stored->stopTo.isValid() || day <= stored->stopTo))
        return {RoomStatus::OutOfOrder, stored->reason, stored->stopTo};
    for (QDate left : departures) {
        if (countFrom <= left && left <= day)
            return {RoomStatus::Dirty, {}, {}};
    }
    return {stored ? stored->status : RoomStatus::Clean, {}, {}};
}

} // namespace kvx
