/*
 * Keeps a stay's per-night rooms in T_KVX_HEYAWARI and its own room in T_KVX_RIYOU in step.
 * storedStayNights reads the nights back, and nightsInRoom and nightsKeptFrom build night lists
 * for a stay's dates. writeStayNights replaces the stay's rows inside the caller's
 * SaveTransaction. A night whose room is held by another stay, or is stopped in T_KVX_HEYAJOTAI,
 * is written with no room and the wanted room in JUFUKU. A clash that only shows at insert time
 * comes back as LostRace after a rollback.
 */
#include "stays/stay_nights.h"

#include "messages/message_box.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"

#include <QHash>
#include <QSet>
#include <sqlite3.h>

namespace kvx {

namespace {

// Joins a night and a room into one string, the ISO date, a bar and the room ID, so each night is
// checked with one set lookup.
QString nightRoomKey(QDate night, const QString& roomId) {
    return night.toString(Qt::ISODate) + u'|' + roomId;
}

// The rooms other stays hold from `first` through `last`, and those stopped then, as
// nightRoomKey.
std::optional<QSet<QString>> takenRooms(QDate first, QDate last) {
    // Every room held on a night in the range. writeStayNights calls this only after clearing the
    // stay's own rows.
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT NIGHT, ROOM FROM T_KVX_HEYAWARI WHERE NIGHT >= ") +
                    JetDateLiteral(first) + QStringLiteral(" AND NIGHT <= ") +
                    JetDateLiteral(last) + QStringLiteral(" AND ROOM IS NOT NULL"));
    if (!r)
        return std::nullopt;
    QSet<QString> taken;
    for (; !r->eof(); r->moveNext())
        taken.insert(nightRoomKey(NullToDefault(r->field(u"NIGHT")).toDate().date(),
                                  fieldText(*r, u"ROOM").trimmed()));
    closeRecords(r);
    // A room out of order takes no stay on its stopped nights either.
    r = openRecords(QStringLiteral("SELECT ROOM, STOPFROM, STOPTO FROM T_KVX_HEYAJOTAI WHERE "
                                   "STOPFROM <= ") +
                    JetDateLiteral(last) + QStringLiteral(" AND (STOPTO IS NULL OR STOPTO >= ") +
                    JetDateLiteral(first) + u')');
    if (!r)
        return std::nullopt;
    for (; !r->eof(); r->moveNext()) {
        const QDate stopTo = r->value(u"STOPTO").toDate().date();
        // A stop with no STOPTO runs to `last`, and a stop that began earlier counts from `first`:
        // a stop from two nights before `first` with no end marks every night through `last`.
        const QDate end = stopTo.isValid() ? std::min(stopTo, last) : last;
        for (QDate night = std::max(r->value(u"STOPFROM").toDate().date(), first); night <= end;
             night = night.addDays(1))
            taken.insert(nightRoomKey(night, fieldText(*r, u"ROOM").trimmed()));
    }
    closeRecords(r);
    return taken;
}

// The unique index on (night, room) refused a row: another terminal's transaction holds it.
bool isRoomTaken(const DbError& error) {
    // SQLite reports the unique index by its extended code. Otherwise the error text is searched
    // for SQLSTATE 23505, the standard code for a unique violation.
    return error.number == SQLITE_CONSTRAINT_UNIQUE ||
           error.description.contains(QStringLiteral("SQLSTATE 23505"));
}

QString roomLiteral(const QString& roomId) {
    // An empty room is written as SQL Null, so a night with no room or no clash leaves that column
    // empty.
    return roomId.isEmpty() ? QStringLiteral("Null") : ToSqlLiteral(roomId);
}

QString insertNightSql(const StayKey& key, const StayNight& night, const QString& stamp) {
    return QStringLiteral("INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM, JUFUKU, "
                          "UPDDATE) VALUES (") +
           ToSqlLiteral(key.guestId) + u',' + JetDateLiteral(key.checkIn) + u',' +
           JetDateLiteral(key.checkOut) + u',' + JetDateLiteral(night.night) + u',' +
           roomLiteral(night.roomId) + u',' + roomLiteral(night.clashRoom) + u',' + stamp + u')';
}

// Runs one insert without the session's report, so that a night taken meanwhile can be told
// as what it is.
NightsWrite insertNight(SaveTransaction& transaction, const QString& sql) {
    QString statement = sql;
    qint32 flag = 0;
    if (G_DB->GF_ADOSQEXE2(statement, flag))
        return NightsWrite::Written;
    // The error is taken before the rollback so it still describes the insert. Both failing paths
    // leave the transaction rolled back.
    const DbError error = G_DB->lastError();
    transaction.rollback();
    if (isRoomTaken(error))
        return NightsWrite::LostRace;
    showMessage(QStringLiteral("部屋割りを保存できませんでした。\n") + error.description,
                MsgButtons::Ok, MsgIcon::Critical);
    return NightsWrite::Failed;
}

} // namespace

std::optional<QList<StayNight>> storedStayNights(const StayKey& key) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT NIGHT, ROOM, JUFUKU FROM T_KVX_HEYAWARI WHERE") +
                    StayCondition(key) + QStringLiteral(" ORDER BY NIGHT"));
    if (!r)
        return std::nullopt;
    QList<StayNight> nights;
    for (; !r->eof(); r->moveNext())
        nights.append({NullToDefault(r->field(u"NIGHT")).toDate().date(),
                       fieldText(*r, u"ROOM").trimmed(), fieldText(*r, u"JUFUKU").trimmed()});
    closeRecords(r);
    return nights;
}

QList<StayNight> nightsKeptFrom(const StayKey& key, const QList<StayNight>& previous,
                                const QString& roomId) {
    if (previous.isEmpty())
        return nightsInRoom(key, roomId);
    QList<StayNight> nights;
    for (QDate night = key.checkIn; night < key.checkOut; night = night.addDays(1)) {
        // Each night takes the room and clash of the latest old night on or before it. With old
        // nights A in 101 and B in 102, a range from the day before A to the day after B gives
        // 101, 101, 102, 102.
        const StayNight* kept = &previous.constFirst();
        for (const StayNight& old : previous) {
            if (old.night <= night)
                kept = &old;
        }
        // A night without a room stays so, still meant for the room it was meant for.
        nights.append({night, kept->roomId, kept->clashRoom});
    }
    return nights;
}

QList<StayNight> nightsInRoom(const StayKey& key, const QString& roomId) {
    QList<StayNight> nights;
    for (QDate night = key.checkIn; night < key.checkOut; night = night.addDays(1))
        nights.append({night, roomId.trimmed(), {}});
    return nights;
}

NightsWrite writeStayNights(SaveTransaction& transaction, const StayKey& key,
                            const QList<StayNight>& nights) {
    if (!clearStayNights(transaction, key))
        return NightsWrite::Failed;
    if (nights.isEmpty())
        return NightsWrite::Written;
    // The taken set spans the first to the last listed night, which relies on the list being in
    // night order.
    const std::optional<QSet<QString>> taken =
        takenRooms(nights.constFirst().night, nights.constLast().night);
    if (!taken) {
        transaction.rollback();
        return NightsWrite::Failed;
    }
    const QString stamp = u'#' + CurrentStamp() + u'#';
    QString firstRoom;
    for (StayNight night : nights) {
        // A taken room is not written as ROOM: the night keeps no room and records the wanted one
        // in JUFUKU.
        if (!night.roomId.isEmpty() && taken->contains(nightRoomKey(night.night, night.roomId))) {
            night.clashRoom = night.roomId;
            night.roomId.clear();
        }
        if (night.night == nights.constFirst().night)
            firstRoom = night.roomId;
        // A failed insert has already rolled the transaction back, so its result is returned as it
        // is.
        if (const NightsWrite written = insertNight(transaction, insertNightSql(key, night, stamp));
            written != NightsWrite::Written)
            return written;
    }
    // The stay's own ROOM becomes the first night's room, which is empty when that night clashed.
    // A stay with no nights returned earlier and keeps its ROOM.
    return transaction.execOne(QStringLiteral("UPDATE T_KVX_RIYOU SET ROOM = ") +
                                   ToSqlLiteral(firstRoom) + QStringLiteral(" WHERE") +
                                   StayCondition(key),
                               QStringLiteral("対象の利用データが見つかりません。"))
               ? NightsWrite::Written
               : NightsWrite::Failed;
}

bool clearStayNights(SaveTransaction& transaction, const StayKey& key) {
    return transaction.exec(QStringLiteral("DELETE FROM T_KVX_HEYAWARI WHERE") +
                            StayCondition(key));
}

QString nightsTakenElsewhere() {
    return QStringLiteral("他の端末で部屋割りが変更されました。部屋割りを読み直してから、もう一度"
                          "操作してください。");
}

} // namespace kvx
