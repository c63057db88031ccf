#include "stays/stay_totals.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

StayTotals ComputeStayTotals(const QList<TotalsLine>& lines, Currency taxRate) {
    StayTotals totals;
    Currency base;
    for (const TotalsLine& line : lines) {
        if (line.receipt >= 0 && line.receipt < kReceiptNumbers) {
            if (line.grid == 3)
                totals.receipts[line.receipt] -= line.amount;
            else
                totals.receipts[line.receipt] += line.amount;
        }
        if (line.grid >= 0 && line.grid < kLineGrids)
            totals.grids[line.grid] += line.amount;
        if (line.taxable)
            base += line.amount;
    }
    for (const Currency& receipt : totals.receipts)
        totals.sum += receipt;
    const std::optional<Currency> product = base.times(taxRate);
    totals.tax = product ? Currency::fromUnits(FloorToHundred(*product).units() / 100) : Currency();
    totals.total = totals.sum + totals.tax;
    return totals;
}

Currency ReadTaxRate() {
    std::unique_ptr<RecordSet> records = openRecords(QStringLiteral("SELECT * FROM T_KVX_ENV "));
    if (!records)
        return {};
    Currency rate;
    if (!records->eof())
        rate = NullToDefault(records->field(u"SYOHIZEI")).toCurrency();
    closeRecords(records);
    return rate;
}

QString FormatYen(Currency amount) {
    const qint64 yen = amount.roundedYen();
    QString digits = QString::number(yen < 0 ? -yen : yen);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return yen < 0 ? u'-' + digits : digits;
}

} // namespace kvx
