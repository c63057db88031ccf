#include "stays/stay_key.h"

#include "values/jet_date.h"
#include "zulcom/query_helpers.h"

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

qint64 NightsOf(const StayKey& key) {
    return key.checkIn.daysTo(key.checkOut);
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

} // namespace kvx
