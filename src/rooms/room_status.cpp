/*
 * Maps room statuses to their texts and writes a room's status row in T_KVX_HEYAJOTAI.
 * setRoomStatus checks that the room exists, and for a stop checks the end date and asks
 * heldDuringStop whether a stay holds a night in it; it then deletes the room's rows and inserts
 * one in a single transaction. Its answer has three kinds: nullopt for a database failure, a
 * message for a refusal, and an empty string for a write.
 */
#include "rooms/room_status.h"

#include "keys/stay_key.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <array>

namespace kvx {

namespace {

// Both lookups read this one table, so each status and its text stay paired.
constexpr std::array<std::pair<RoomStatus, const char16_t*>, 4> kStatusTexts = {{
    {RoomStatus::Clean, u"清掃済"},
    {RoomStatus::Dirty, u"未清掃"},
    {RoomStatus::Inspect, u"点検待ち"},
    {RoomStatus::OutOfOrder, u"使用停止"},
}};

// Stores Null for an invalid date, so an open stop end or an unset date has no value.
QString dateOrNull(QDate date) {
    return date.isValid() ? JetDateLiteral(date) : QStringLiteral("Null");
}

// Why the room cannot be stopped from `day` through `until` (invalid: no end): the first
// stay holding a night there, and how many nights are held; "" when none is.
std::optional<QString> heldDuringStop(const QString& roomId, QDate day, QDate until) {
    // Rows are ordered by night so the first row, which the message names, is the earliest held
    // night.
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT T_KVX_HEYAWARI.NIGHT, T_KVX_USER.NAME1, T_KVX_USER.NAME2, "
                       "T_KVX_ROOM.ROOMNAME FROM (T_KVX_HEYAWARI INNER JOIN T_KVX_ROOM ON "
                       "T_KVX_ROOM.ID = T_KVX_HEYAWARI.ROOM) LEFT JOIN T_KVX_USER ON "
                       "T_KVX_USER.ID = T_KVX_HEYAWARI.ID WHERE T_KVX_HEYAWARI.ROOM = ") +
        ToSqlLiteral(roomId) + QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT >= ") +
        JetDateLiteral(day) +
        (until.isValid() ? QStringLiteral(" AND T_KVX_HEYAWARI.NIGHT <= ") + JetDateLiteral(until)
                         : QString()) +
        QStringLiteral(" ORDER BY T_KVX_HEYAWARI.NIGHT"));
    if (!r)
        return std::nullopt;
    // No held night gives an empty string, which setRoomStatus reads as free to stop.
    if (r->eof())
        return QString();
    QString text = fieldText(*r, u"ROOMNAME").trimmed() + QStringLiteral("の") +
                   r->value(u"NIGHT").toDate().date().toString(QStringLiteral("MM/dd")) +
                   QStringLiteral("は") + fieldText(*r, u"NAME1") + fieldText(*r, u"NAME2") +
                   QStringLiteral("様が利用しています");
    // The row count is taken as the nights held; three rows add （ほかに2泊） after the first night
    // named.
    const int nights = r->recordCount();
    closeRecords(r);
    if (nights > 1)
        text += QStringLiteral("（ほかに%1泊）").arg(nights - 1);
    return text +
           QStringLiteral("。先に他の部屋へ移すか未割当にしてから、使用停止にしてください。");
}

} // namespace

QString roomStatusText(RoomStatus status) {
    for (const auto& [value, text] : kStatusTexts) {
        if (value == status)
            return QString::fromUtf16(text);
    }
    return {};
}

std::optional<RoomStatus> roomStatusOf(const QString& text) {
    for (const auto& [value, name] : kStatusTexts) {
        // The text is trimmed before comparing, so padded field values still match.
        if (text.trimmed() == QString::fromUtf16(name))
            return value;
    }
    return std::nullopt;
}

std::optional<QString> setRoomStatus(const QString& roomId, RoomStatus status, QDate day,
                                     QDate until, const QString& reason) {
    // A room id with no row gives a refusal; nullopt only when the count query itself fails.
    const std::optional<Variant> rooms = QueryFirstValue(
        QStringLiteral("SELECT COUNT(*) AS N FROM T_KVX_ROOM WHERE ID = ") + ToSqlLiteral(roomId),
        u"N");
    if (!rooms)
        return std::nullopt;
    if (NullToDefault(*rooms).toInt64() == 0)
        return QStringLiteral("部屋が見つかりません。部屋マスタで削除された可能性があります。");
    const bool stop = status == RoomStatus::OutOfOrder;
    if (stop && until.isValid() && until < day)
        return QStringLiteral("使用停止の終了日が開始日より前です。");
    // A stopped night takes no stay: one already there is moved first, by the clerk.
    if (stop) {
        const std::optional<QString> held = heldDuringStop(roomId, day, until);
        if (!held)
            return std::nullopt;
        if (!held->isEmpty())
            return *held;
    }
    // A stop keeps the housekeeping status the room had, and when it was set, for after it.
    QString kept = QString::number(int(status));
    QString setOn = JetDateLiteral(day);
    if (stop) {
        std::unique_ptr<RecordSet> r =
            openRecords(QStringLiteral("SELECT JOTAI, SETDATE FROM T_KVX_HEYAJOTAI WHERE ROOM = ") +
                        ToSqlLiteral(roomId));
        if (!r)
            return std::nullopt;
        kept = QString::number(NullToDefault(r->field(u"JOTAI")).toInt64());
        const QDate set = r->value(u"SETDATE").toDate().date();
        setOn = dateOrNull(set);
        closeRecords(r);
    }
    // Any failed step of the delete, insert or commit returns nullopt. Stop dates and the reason,
    // trimmed and cut to 100 characters, are written only for a stop; other statuses write Null
    // dates and an empty reason, which lifts a stop.
    const QString stamp = u'#' + CurrentStamp() + u'#';
    SaveTransaction transaction;
    if (!transaction.begin() ||
        !transaction.exec(QStringLiteral("DELETE FROM T_KVX_HEYAJOTAI WHERE ROOM = ") +
                          ToSqlLiteral(roomId)) ||
        !transaction.exec(
            QStringLiteral("INSERT INTO T_KVX_HEYAJOTAI (ROOM, JOTAI, SETDATE, STOPFROM, STOPTO, "
                           "RIYU, UPDDATE) VALUES (") +
            ToSqlLiteral(roomId) + u',' + kept + u',' + setOn + u',' +
            (stop ? JetDateLiteral(day) : QStringLiteral("Null")) + u',' +
            (stop ? dateOrNull(until) : QStringLiteral("Null")) + u',' +
            ToSqlLiteral(stop ? reason.trimmed().left(100) : QString()) + u',' + stamp + u')') ||
        !transaction.commit())
        return std::nullopt;
    return QString();
}

} // namespace kvx
