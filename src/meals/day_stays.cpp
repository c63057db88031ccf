#include "meals/day_stays.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

StayKey stayOf(const RecordSet& r) {
    return {fieldText(r, u"ID"), r.value(u"CKIDATE").toDate().date(),
            r.value(u"CKODATE").toDate().date()};
}

int number(const RecordSet& r, QStringView field) {
    return int(NullToDefault(r.field(field)).toInt64());
}

} // namespace

std::optional<QList<DayStay>> LoadDayStays(QDate day) {
    const QString date = JetDateLiteral(day);
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT T_KVX_RIYOU.ID, T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.CKODATE, NINZU1, "
                       "NINZU2, KOTU, SOGEI, T_KVX_RIYOU.ROOM, T_KVX_ROOM.ROOMNAME, "
                       "T_KVX_USER.NAME1, T_KVX_USER.NAME2 FROM (T_KVX_RIYOU LEFT JOIN T_KVX_USER "
                       "ON T_KVX_USER.ID = T_KVX_RIYOU.ID) LEFT JOIN T_KVX_ROOM ON T_KVX_ROOM.ID = "
                       "T_KVX_RIYOU.ROOM WHERE T_KVX_RIYOU.CKIDATE <= ") +
        date + QStringLiteral(" AND T_KVX_RIYOU.CKODATE >= ") + date +
        QStringLiteral(" ORDER BY T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.ID, T_KVX_RIYOU.CKODATE"));
    if (!r)
        return std::nullopt;
    QList<DayStay> stays;
    QHash<StayKey, qsizetype> index;
    for (; !r->eof(); r->moveNext()) {
        DayStay stay;
        stay.key = stayOf(*r);
        stay.guestName = fieldText(*r, u"NAME1") + fieldText(*r, u"NAME2");
        stay.adults = number(*r, u"NINZU1");
        stay.children = number(*r, u"NINZU2");
        stay.transport = number(*r, u"KOTU");
        stay.pickUp = number(*r, u"SOGEI");
        stay.roomId = fieldText(*r, u"ROOM").trimmed();
        stay.roomName = fieldText(*r, u"ROOMNAME").trimmed();
        index.insert(stay.key, stays.size());
        stays.append(stay);
    }
    closeRecords(r);
    r = openRecords(
        QStringLiteral("SELECT T_KVX_HEYAWARI.ID, T_KVX_HEYAWARI.CKIDATE, T_KVX_HEYAWARI.CKODATE, "
                       "T_KVX_HEYAWARI.NIGHT, T_KVX_HEYAWARI.ROOM, T_KVX_ROOM.ROOMNAME FROM "
                       "T_KVX_HEYAWARI LEFT JOIN T_KVX_ROOM ON T_KVX_ROOM.ID = T_KVX_HEYAWARI.ROOM "
                       "WHERE T_KVX_HEYAWARI.NIGHT >= ") +
        JetDateLiteral(day.addDays(-1)) + QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT <= ") + date);
    if (!r)
        return std::nullopt;
    for (; !r->eof(); r->moveNext()) {
        const auto found = index.constFind(stayOf(*r));
        if (found == index.cend())
            continue;
        const QDate night = r->value(u"NIGHT").toDate().date();
        // A night without a room has none, whatever the stay's first night had.
        stays[*found].nightRoomIds.insert(night, fieldText(*r, u"ROOM").trimmed());
        stays[*found].nightRoomNames.insert(night, fieldText(*r, u"ROOMNAME").trimmed());
    }
    closeRecords(r);
    return stays;
}

} // namespace kvx
