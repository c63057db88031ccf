#include "data/room_night_upgrade.h"

#include "data/adodb001.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace kvx {

namespace {

QString textLiteral(const QString& text) {
    return ADODB001::GF_ADDTCONV(Variant::fromString(text), 0, 0);
}

QString dateLiteral(QDate date) {
    return u'#' + date.toString(QStringLiteral("yyyy/MM/dd")) + u'#';
}

struct StoredStay {
    QString id;
    QDate checkIn;
    QDate checkOut;
    QString room;
};

bool tableIsEmpty(jetdb::Connection& connection, bool& empty) {
    jetdb::DbError error;
    std::unique_ptr<RecordSet> rows =
        connection.query(QStringLiteral("SELECT COUNT(*) AS N FROM T_KVX_HEYAWARI"), error);
    if (!rows)
        return false;
    empty = rows->value(u"N").toInt64() == 0;
    return true;
}

// Stays with nights, the earliest first; within a day in the order they were entered.
bool storedStays(jetdb::Connection& connection, QList<StoredStay>& stays) {
    jetdb::DbError error;
    std::unique_ptr<RecordSet> rows = connection.query(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE, ROOM FROM T_KVX_RIYOU WHERE CKODATE > "
                       "CKIDATE ORDER BY CKIDATE, CREDATE, ID"),
        error);
    if (!rows)
        return false;
    for (; !rows->eof(); rows->moveNext()) {
        stays.append({rows->value(u"ID").toString(), rows->value(u"CKIDATE").toDate().date(),
                      rows->value(u"CKODATE").toDate().date(),
                      rows->value(u"ROOM").toString().trimmed()});
    }
    return true;
}

} // namespace

QString UpgradeRoomNights(ADODB001& db) {
    jetdb::Connection* connection = db.connection();
    bool empty = false;
    QList<StoredStay> stays;
    // Never inside a transaction of someone else's: its rollback would undo this too.
    if (!connection || connection->inTransaction() || !tableIsEmpty(*connection, empty) || !empty ||
        !storedStays(*connection, stays) || stays.isEmpty())
        return {};
    QStringList statements;
    QHash<QDate, QSet<QString>> taken;
    int clashes = 0;
    for (const StoredStay& stay : stays) {
        if (!stay.checkIn.isValid() || !stay.checkOut.isValid())
            continue;
        const QString key = textLiteral(stay.id) + u',' + dateLiteral(stay.checkIn) + u',' +
                            dateLiteral(stay.checkOut) + u',';
        QString firstRoom;
        for (QDate night = stay.checkIn; night < stay.checkOut; night = night.addDays(1)) {
            const bool free = !stay.room.isEmpty() && !taken[night].contains(stay.room);
            if (free)
                taken[night].insert(stay.room);
            else if (!stay.room.isEmpty())
                ++clashes;
            if (night == stay.checkIn)
                firstRoom = free ? stay.room : QString();
            statements << QStringLiteral("INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, "
                                         "NIGHT, ROOM, JUFUKU) VALUES (") +
                              key + dateLiteral(night) + u',' +
                              (free ? textLiteral(stay.room) : QStringLiteral("Null")) + u',' +
                              (free || stay.room.isEmpty() ? QStringLiteral("Null")
                                                           : textLiteral(stay.room)) +
                              u')';
        }
        if (firstRoom != stay.room)
            statements << QStringLiteral("UPDATE T_KVX_RIYOU SET ROOM = ") +
                              textLiteral(firstRoom) + QStringLiteral(" WHERE ID = ") +
                              textLiteral(stay.id) + QStringLiteral(" AND CKIDATE = ") +
                              dateLiteral(stay.checkIn) + QStringLiteral(" AND CKODATE = ") +
                              dateLiteral(stay.checkOut);
    }
    jetdb::DbError error;
    if (!connection->begin(error))
        return {};
    for (const QString& sql : statements) {
        if (!connection->execute(sql, error)) {
            connection->rollback(error);
            return {};
        }
    }
    if (!connection->commit(error)) {
        connection->rollback(error);
        return {};
    }
    if (clashes == 0)
        return {};
    return QStringLiteral("部屋割り表を作成しました。同じ部屋に重なっていた%1泊分は部屋なし"
                          "（重複）として部屋割り表の上段に置きました。部屋を割り当て直して"
                          "ください。")
        .arg(clashes);
}

} // namespace kvx
