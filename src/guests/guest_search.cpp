#include "guests/guest_search.h"

#include "guests/kana_forms.h"
#include "zulcom/like_prefix.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

namespace kvx {

QString LastUseColumn() {
    // Looked up per guest through the stays' key: for the guests read only, which is far
    // quicker than grouping every stay first.
    return QStringLiteral(
        "(SELECT MAX(CKIDATE) FROM T_KVX_RIYOU WHERE T_KVX_RIYOU.ID = T_KVX_USER.ID) AS RIYOYMD");
}

QString GuestSearchStatement(const QString& name1, const QString& kana, const QString& telNo) {
    QString where;
    const std::pair<const char16_t*, const QString*> conditions[] = {
        {u"NAME1", &name1}, {u"KANA", &kana}, {u"TELNO", &telNo}};
    for (const auto& [column, text] : conditions) {
        if (text->isEmpty())
            continue;
        // A reading is looked for in each form it may be stored in.
        const QStringList forms =
            column == std::u16string_view(u"KANA") ? KanaForms(*text) : QStringList{*text};
        QStringList alternatives;
        for (const QString& form : forms) {
            alternatives << QStringLiteral("T_KVX_USER.") + QString::fromUtf16(column) +
                                QStringLiteral(" LIKE ") + LikePrefixLiteral(form, true) +
                                kLikeEscape;
        }
        where += (where.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
                 alternatives.join(QStringLiteral(" OR ")) + u')';
    }
    return QStringLiteral("SELECT T_KVX_USER.*, ") + LastUseColumn() +
           QStringLiteral(" FROM T_KVX_USER") + where;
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
