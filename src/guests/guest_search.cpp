#include "guests/guest_search.h"

#include "guests/like_prefix.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

namespace {

const QString kLastUse = QStringLiteral(
    " LEFT JOIN ( SELECT ID, MAX(CKIDATE) AS RIYOYMD FROM T_KVX_RIYOU GROUP BY ID ) T_KVX_RIYOX "
    "ON T_KVX_USER.ID = T_KVX_RIYOX.ID ");

} // namespace

QString GuestSearchStatement(const QString& name1, const QString& kana, const QString& telNo) {
    QString where;
    const std::pair<const char16_t*, const QString*> conditions[] = {
        {u"NAME1", &name1}, {u"KANA", &kana}, {u"TELNO", &telNo}};
    for (const auto& [column, text] : conditions) {
        if (text->isEmpty())
            continue;
        where += (where.isEmpty() ? QStringLiteral(" WHERE T_KVX_USER.")
                                  : QStringLiteral(" AND T_KVX_USER.")) +
                 QString::fromUtf16(column) + QStringLiteral(" LIKE ") +
                 LikePrefixLiteral(*text, true) + kLikeEscape;
    }
    return QStringLiteral(
               "SELECT T_KVX_USER.*, T_KVX_RIYOX.RIYOYMD FROM (SELECT * FROM T_KVX_USER ") +
           where + QStringLiteral(" ) T_KVX_USER ") + kLastUse;
}

std::optional<QList<GuestSearchRow>> SearchGuests(const QString& name1, const QString& kana,
                                                  const QString& telNo) {
    std::unique_ptr<RecordSet> records = openRecords(GuestSearchStatement(name1, kana, telNo));
    if (!records)
        return std::nullopt;
    QList<GuestSearchRow> rows;
    rows.reserve(records->recordCount());
    for (; !records->eof(); records->moveNext()) {
        const Variant lastUse = records->value(u"RIYOYMD");
        rows.append({fieldText(*records, u"ID"),
                     fieldText(*records, u"NAME1") + fieldText(*records, u"NAME2"),
                     fieldText(*records, u"POSTNO"), fieldText(*records, u"ADRS1"),
                     fieldText(*records, u"ADRS2"), fieldText(*records, u"TELNO"),
                     lastUse.isNull() ? QStringLiteral("----/--/--")
                                      : lastUse.toDate().toString(QStringLiteral("yyyy/MM/dd"))});
    }
    closeRecords(records);
    return rows;
}

} // namespace kvx
