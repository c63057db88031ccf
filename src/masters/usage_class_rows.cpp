#include "masters/usage_class_rows.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QHash>
#include <QPair>

namespace kvx {

namespace {

QString rowMessage(qsizetype index, const QString& text) {
    return QString::number(index + 1) + QStringLiteral("行目の") + text;
}

QString missingField(const UsageClassRow& row) {
    if (row.name.trimmed().isEmpty()) // stored trimmed: blanks would be no name
        return QStringLiteral("利用区分名称が未入力です。");
    if (row.lower.isEmpty())
        return QStringLiteral("利用金額下限が未入力です。");
    if (row.upper.isEmpty())
        return QStringLiteral("利用金額上限が未入力です。");
    if (row.bathTax.isEmpty())
        return QStringLiteral("入湯税額が未入力です。");
    return {};
}

QString malformedCell(const UsageClassRow& row) {
    if (!isWholeNumber(row.id))
        return QStringLiteral("IDには整数を入力して下さい。");
    if (row.subId.isEmpty())
        return QStringLiteral("SUBIDが未入力です。");
    const QPair<QString, const QString*> numbers[] = {
        {QStringLiteral("SUBID"), &row.subId},
        {QStringLiteral("利用金額下限"), &row.lower},
        {QStringLiteral("利用金額上限"), &row.upper},
        {QStringLiteral("入湯税額"), &row.bathTax},
    };
    for (const auto& [label, value] : numbers) {
        if (!isWholeNumber(*value))
            return label + QStringLiteral("には整数を入力して下さい。");
    }
    return {};
}

} // namespace

std::optional<QList<UsageClassRow>> storedUsageClassRows() {
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_SOKYAKU ORDER BY ID"));
    if (!records)
        return std::nullopt;
    QList<UsageClassRow> rows;
    for (; !records->eof(); records->moveNext()) {
        const RecordSet& r = *records;
        rows.append({fieldText(r, u"ID"), fieldText(r, u"SUBID"), fieldText(r, u"KBNNAME"),
                     fieldText(r, u"LOWER"), fieldText(r, u"UPPER"), fieldText(r, u"NYUTOZEI")});
    }
    closeRecords(records);
    return rows;
}

QString usageClassSaveProblem(const QList<UsageClassRow>& rows) {
    for (const UsageClassRow& row : rows) {
        if (row.id.isEmpty() || row.subId.isEmpty())
            continue;
        if (const QString missing = missingField(row); !missing.isEmpty())
            return missing;
    }
    QHash<QPair<int, int>, qsizetype> firstRowOfKey;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const UsageClassRow& row = rows.at(i);
        if (!row.kept())
            continue;
        if (const QString malformed = malformedCell(row); !malformed.isEmpty())
            return rowMessage(i, malformed);
        const QPair<int, int> key(row.id.trimmed().toInt(), row.subId.trimmed().toInt());
        if (const auto first = firstRowOfKey.constFind(key); first != firstRowOfKey.cend()) {
            return rowMessage(
                i, QStringLiteral("IDとSUBIDが%1行目と重複しています。").arg(*first + 1));
        }
        firstRowOfKey.insert(key, i);
    }
    return {};
}

QStringList usageClassSaveStatements(const QList<UsageClassRow>& rows) {
    QStringList statements{QStringLiteral("DELETE FROM T_KVX_SOKYAKU ")};
    for (const UsageClassRow& row : rows) {
        if (!row.kept())
            continue;
        const QStringList values = {ToSqlLiteral(row.id),    ToSqlLiteral(row.subId),
                                    ToSqlLiteral(row.name),  ToSqlLiteral(row.lower),
                                    ToSqlLiteral(row.upper), ToSqlLiteral(row.bathTax)};
        statements << QStringLiteral("INSERT INTO T_KVX_SOKYAKU VALUES (") + values.join(u',') +
                          u')';
    }
    return statements;
}

} // namespace kvx
