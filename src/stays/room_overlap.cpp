#include "stays/room_overlap.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

std::optional<QList<RoomHolder>> RoomHolders(const QString& roomId, QDate checkIn, QDate checkOut,
                                             const std::optional<StayKey>& self) {
    if (roomId.trimmed().isEmpty() || !checkIn.isValid() || !(checkIn < checkOut))
        return QList<RoomHolder>();
    // The other stays with a night in the room from the check-in to the night before the
    // check-out.
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT DISTINCT T_KVX_HEYAWARI.ID, T_KVX_HEYAWARI.CKIDATE, "
                       "T_KVX_HEYAWARI.CKODATE, T_KVX_USER.NAME1, T_KVX_USER.NAME2 FROM "
                       "T_KVX_HEYAWARI LEFT JOIN T_KVX_USER ON T_KVX_USER.ID = T_KVX_HEYAWARI.ID "
                       "WHERE T_KVX_HEYAWARI.ROOM = ") +
        ToSqlLiteral(roomId) + QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT >= ") +
        JetDateLiteral(checkIn) + QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT < ") +
        JetDateLiteral(checkOut) +
        QStringLiteral(" ORDER BY T_KVX_HEYAWARI.CKIDATE, T_KVX_HEYAWARI.ID"));
    if (!r)
        return std::nullopt;
    QList<RoomHolder> holders;
    for (; !r->eof(); r->moveNext()) {
        const StayKey key{fieldText(*r, u"ID"), NullToDefault(r->field(u"CKIDATE")).toDate().date(),
                          NullToDefault(r->field(u"CKODATE")).toDate().date()};
        if (self && key.guestId.compare(self->guestId, Qt::CaseInsensitive) == 0 &&
            key.checkIn == self->checkIn && key.checkOut == self->checkOut)
            continue;
        holders.append({key, fieldText(*r, u"NAME1") + fieldText(*r, u"NAME2")});
    }
    closeRecords(r);
    return holders;
}

std::optional<std::optional<RoomStop>> RoomStopDuring(const QString& roomId, QDate checkIn,
                                                      QDate checkOut) {
    if (roomId.trimmed().isEmpty() || !checkIn.isValid() || !(checkIn < checkOut))
        return std::optional<RoomStop>();
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT STOPFROM, STOPTO, RIYU FROM T_KVX_HEYAJOTAI WHERE ROOM = ") +
        ToSqlLiteral(roomId) + QStringLiteral(" AND STOPFROM < ") + JetDateLiteral(checkOut) +
        QStringLiteral(" AND (STOPTO IS NULL OR STOPTO >= ") + JetDateLiteral(checkIn) + u')');
    if (!r)
        return std::nullopt;
    std::optional<RoomStop> stop;
    if (!r->eof())
        stop = RoomStop{r->value(u"STOPFROM").toDate().date(), r->value(u"STOPTO").toDate().date(),
                        fieldText(*r, u"RIYU").trimmed()};
    closeRecords(r);
    return stop;
}

QString RoomOverlapQuestion(const QString& roomName, const QList<RoomHolder>& holders,
                            const std::optional<RoomStop>& stop) {
    QString text;
    const QString date = QStringLiteral("yyyy/MM/dd");
    if (!holders.isEmpty()) {
        text += roomName + QStringLiteral("は次の利用と泊日が重なっています。\n");
        for (const RoomHolder& holder : holders) {
            text += QStringLiteral("　") + holder.guestName + QStringLiteral("様　") +
                    holder.stay.checkIn.toString(date) + QStringLiteral("～") +
                    holder.stay.checkOut.toString(date) + u'\n';
        }
    }
    if (stop) {
        text += roomName + QStringLiteral("は使用停止です。\n　") + stop->from.toString(date) +
                QStringLiteral("～") + (stop->to.isValid() ? stop->to.toString(date) : QString()) +
                (stop->reason.isEmpty() ? QString() : QStringLiteral("　") + stop->reason) +
                QStringLiteral("\n使用停止の泊は部屋なし（部屋割り表の未割当）で保存します。\n");
    }
    return text + QStringLiteral("このまま保存してもよろしいですか？");
}

} // namespace kvx
