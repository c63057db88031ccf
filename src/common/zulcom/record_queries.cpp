#include "zulcom/record_queries.h"

#include "zulcom/query_helpers.h"
#include "zulcom/session_state.h"

#include <QDateTime>
#include <limits>

namespace kvx {

std::unique_ptr<RecordSet> openRecords(const QString& sql) {
    std::unique_ptr<RecordSet> records;
    QString statement = sql;
    qint32 flag = 0;
    if (!G_DB || !G_DB->GF_ADOSQOPN(records, statement, flag))
        return nullptr;
    return records;
}

void closeRecords(std::unique_ptr<RecordSet>& records) {
    if (G_DB)
        G_DB->GF_ADOSQCLS(records);
    records.reset();
}

QString fieldText(const RecordSet& records, QStringView name) {
    return NullToDefault(records.field(name)).toString();
}

bool isWholeNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    if (i == t.size())
        return false;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    }
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    return ok && value >= std::numeric_limits<qint32>::min() &&
           value <= std::numeric_limits<qint32>::max();
}

QString CurrentStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

std::optional<Variant> QueryFirstValue(const QString& sql, QStringView field) {
    std::unique_ptr<RecordSet> records = openRecords(sql);
    if (!records)
        return std::nullopt;
    const Variant value = records->eof() ? Variant::null() : records->value(field);
    closeRecords(records);
    return value;
}

} // namespace kvx
