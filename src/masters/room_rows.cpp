#include "masters/room_rows.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QStringList>

namespace kvx {

QString roomLoadSql() {
    return QStringLiteral("SELECT * FROM T_KVX_ROOM ORDER BY ID");
}

std::optional<QList<RoomRow>> storedRooms() {
    std::unique_ptr<RecordSet> records = openRecords(roomLoadSql());
    if (!records)
        return std::nullopt;
    QList<RoomRow> rooms;
    for (; !records->eof(); records->moveNext()) {
        const RecordSet& r = *records;
        rooms.append({fieldText(r, u"ID"), fieldText(r, u"ROOMNAME"), fieldText(r, u"ROOMSIZE"),
                      r.isNull(u"USERNUM") ? QString() : fieldText(r, u"USERNUM"),
                      fieldText(r, u"MEMOX")});
    }
    closeRecords(records);
    return rooms;
}

QString roomClearSql() {
    return QStringLiteral("delete * from T_KVX_ROOM");
}

QString roomDeleteSql(const QString& id) {
    return QStringLiteral("DELETE FROM T_KVX_ROOM WHERE ID = ") + ToSqlLiteral(id);
}

QString roomInsertSql(const RoomRow& row, const QString& id, const QString& stamp) {
    const QString stampLiteral = u'#' + stamp + u'#';
    // An empty capacity is stored as no number rather than as an empty text.
    const QStringList values = {ToSqlLiteral(id),
                                ToSqlLiteral(row.name),
                                ToSqlLiteral(row.size),
                                row.capacity.isEmpty() ? QStringLiteral("Null")
                                                       : QString::number(row.capacity.toInt()),
                                ToSqlLiteral(row.memo),
                                stampLiteral,
                                stampLiteral};
    return QStringLiteral("INSERT INTO T_KVX_ROOM VALUES ( ") + values.join(u',') + u')';
}

std::optional<QString> nextRoomId() {
    const std::optional<Variant> maxId =
        QueryFirstValue(QStringLiteral("SELECT MAX(ID) AS MAXID FROM T_KVX_ROOM"), u"MAXID");
    if (!maxId)
        return std::nullopt;
    return QStringLiteral("%1").arg(maxId->toInt64() + 1, 6, 10, QLatin1Char('0'));
}

std::optional<QList<std::pair<qsizetype, QString>>>
saveRooms(SaveTransaction& transaction, const QList<RoomRow>& rows, const QString& stamp) {
    if (!transaction.exec(roomClearSql()))
        return std::nullopt;
    QList<std::pair<qsizetype, QString>> numbered;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString id = rows.at(i).id;
        if (id.isEmpty()) {
            const std::optional<QString> next = nextRoomId();
            if (!next)
                return std::nullopt;
            id = *next;
            numbered.append({i, id});
        }
        if (!transaction.exec(roomInsertSql(rows.at(i), id, stamp)))
            return std::nullopt;
    }
    return numbered;
}

} // namespace kvx
