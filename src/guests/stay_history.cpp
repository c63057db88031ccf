#include "guests/stay_history.h"

#include "messages/message_box.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

QString dateLiteral(const QDateTime& date) {
    return u'#' + date.toString(QStringLiteral("yyyy/MM/dd")) + u'#';
}

} // namespace

bool ReadStayHistory(const QString& guestId, QList<StayHistoryRow>& rows) {
    rows.clear();
    const std::optional<TaxRates> rates = ReadTaxRates();
    const std::optional<QString> reduced = rates ? ReducedRateLineCondition() : std::nullopt;
    if (!reduced)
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
        // The lines of this one stay: a guest may leave and come back on the same day. Summed
        // as floating point, so a sum beyond money is refused below rather than failing as
        // the database's integer overflow.
        // The part at the reduced rate is summed alongside, each rate's tax cut on its own as
        // the receipt does.
        std::unique_ptr<RecordSet> sums = openRecords(
            QStringLiteral("SELECT sum(1.0*TANKA*SURYO) AS KAZEI, sum(IIF(") + *reduced +
            QStringLiteral(", 1.0*TANKA*SURYO, 0)) AS KEIGEN FROM T_KVX_MEISAI WHERE ID = ") +
            guest + QStringLiteral(" AND val(KBN) <= 2 ") + QStringLiteral(" AND CKIDATE = ") +
            dateLiteral(row.checkIn) + QStringLiteral(" AND CKODATE = ") +
            dateLiteral(row.checkOut));
        if (!sums) {
            ok = false;
            break;
        }
        // The database sums the lines; a sum beyond money comes back as a plain number.
        std::optional<Currency> amount = Currency();
        std::optional<Currency> reducedPart = Currency();
        if (!sums->eof()) {
            amount = NullToDefault(sums->field(u"KAZEI")).checkedCurrency();
            reducedPart = NullToDefault(sums->field(u"KEIGEN")).checkedCurrency();
        }
        closeRecords(sums);
        const std::optional<Currency> tax =
            amount && reducedPart ? TaxByRates(*amount, *reducedPart, *rates) : std::nullopt;
        if (!tax || !amount->plus(*tax)) {
            showMessage(AmountTooLargeMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
            ok = false;
            break;
        }
        row.amount = *amount;
        row.tax = *tax;
        rows.append(row);
    }
    closeRecords(stays);
    return ok;
}

} // namespace kvx
