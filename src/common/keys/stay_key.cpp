#include "keys/stay_key.h"

#include "values/jet_date.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QRegularExpression>

namespace kvx {

QString JetDateLiteral(QDate date) {
    return u'#' + date.toString(QStringLiteral("yyyy/MM/dd")) + u'#';
}

QString StayCondition(const StayKey& key, const QString& table) {
    const QString prefix = table.isEmpty() ? QString() : table + u'.';
    return u' ' + prefix + QStringLiteral("ID = ") + ToSqlLiteral(key.guestId) +
           QStringLiteral(" AND ") + prefix + QStringLiteral("CKIDATE = ") +
           JetDateLiteral(key.checkIn) + QStringLiteral(" AND ") + prefix +
           QStringLiteral("CKODATE = ") + JetDateLiteral(key.checkOut);
}

QString CoveringCondition(QDate day) {
    return QStringLiteral(" CKIDATE <= ") + JetDateLiteral(day) +
           QStringLiteral(" AND CKODATE >= ") + JetDateLiteral(day);
}

StayKey StayKeyOf(const jetdb::RecordSet& record) {
    return {fieldText(record, u"ID"), record.value(u"CKIDATE").toDate().date(),
            record.value(u"CKODATE").toDate().date()};
}

qint64 NightsOf(const StayKey& key) {
    return key.checkIn.daysTo(key.checkOut);
}

std::optional<QList<StayKey>> StaysCovering(const QString& guestId, QDate day, QDate checkIn) {
    QString sql = QStringLiteral("SELECT CKIDATE, CKODATE FROM T_KVX_RIYOU WHERE ID = ") +
                  ToSqlLiteral(guestId) + QStringLiteral(" AND (") + CoveringCondition(day) + u')';
    if (checkIn.isValid())
        sql += QStringLiteral(" AND CKIDATE = ") + JetDateLiteral(checkIn);
    std::unique_ptr<RecordSet> records = openRecords(sql + QStringLiteral(" ORDER BY CKIDATE"));
    if (!records)
        return std::nullopt;
    QList<StayKey> stays;
    for (; !records->eof(); records->moveNext()) {
        stays.append({guestId, records->value(u"CKIDATE").toDate().date(),
                      records->value(u"CKODATE").toDate().date()});
    }
    closeRecords(records);
    return stays;
}

QDate ParseEntryDate(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    if (const QRegularExpressionMatch m = compact.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const std::optional<QDateTime> parsed = parseJetDate(t);
    // A time alone falls on Jet's day zero; that is no check-in date.
    if (!parsed || parsed->date().year() < 1900 || parsed->time() != QTime(0, 0))
        return QDate();
    return parsed->date();
}

QDate ParseEntryMonth(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]{4})/([0-9]{1,2})$"));
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return QDate();
    const QDate first(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    return first.year() >= 1900 ? first : QDate();
}

} // namespace kvx
