#include "guests/stay_history.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

QString dateLiteral(const QDateTime& date) {
    return u'#' + date.toString(QStringLiteral("yyyy/MM/dd")) + u'#';
}

// The consumption-tax rate in percent; 0 without a settings row.
std::optional<double> taxRate() {
    const std::optional<Variant> rate =
        QueryFirstValue(QStringLiteral("SELECT * FROM T_KVX_ENV"), u"SYOHIZEI");
    if (!rate)
        return std::nullopt;
    return NullToDefault(*rate).toDouble();
}

} // namespace

Currency ConsumptionTax(Currency amount, double ratePercent) {
    const Currency cut = FloorToHundred(Currency::fromDouble(amount.toDouble() * ratePercent));
    return Currency::fromUnits(cut.units() / 100);
}

bool ReadStayHistory(const QString& guestId, QList<StayHistoryRow>& rows) {
    rows.clear();
    const std::optional<double> rate = taxRate();
    if (!rate)
        return false;
    const QString guest = ToSqlLiteral(guestId);
    std::unique_ptr<RecordSet> stays =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_RIYOU WHERE ID = ") + guest +
                    QStringLiteral(" ORDER BY CKIDATE DESC"));
    if (!stays)
        return false;
    bool ok = true;
    for (; !stays->eof(); stays->moveNext()) {
        StayHistoryRow row;
        row.checkIn = NullToDefault(stays->field(u"CKIDATE")).toDate();
        row.checkOut = NullToDefault(stays->field(u"CKODATE")).toDate();
        row.adults = NullToDefault(stays->field(u"NINZU1")).toInt64();
        row.children = NullToDefault(stays->field(u"NINZU2")).toInt64();
        // The lines of this one stay: a guest may leave and come back on the same day.
        const std::optional<Variant> amount = QueryFirstValue(
            QStringLiteral("SELECT sum(TANKA*SURYO) AS KAZEI FROM T_KVX_MEISAI WHERE ID = ") +
                guest + QStringLiteral(" AND val(KBN) <= 2 ") + QStringLiteral(" AND CKIDATE = ") +
                dateLiteral(row.checkIn) + QStringLiteral(" AND CKODATE = ") +
                dateLiteral(row.checkOut),
            u"KAZEI");
        if (!amount) {
            ok = false;
            break;
        }
        row.amount = NullToDefault(*amount).toCurrency();
        row.tax = ConsumptionTax(row.amount, *rate);
        rows.append(row);
    }
    closeRecords(stays);
    return ok;
}

} // namespace kvx
