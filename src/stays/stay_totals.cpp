#include "stays/stay_totals.h"

#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

StayTotals ComputeStayTotals(const QList<TotalsLine>& lines, Currency taxRate,
                             Currency reducedRate) {
    StayTotals totals;
    Currency base;
    Currency reducedBase;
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
            (line.reduced ? reducedBase : base) += line.amount;
    }
    for (const Currency& receipt : totals.receipts)
        totals.sum += receipt;
    totals.tax =
        TaxAtRate(base, taxRate.toDouble()) + TaxAtRate(reducedBase, reducedRate.toDouble());
    totals.total = totals.sum + totals.tax;
    return totals;
}

TaxRates ReadTaxRates() {
    TaxRates rates;
    std::unique_ptr<RecordSet> records = openRecords(QStringLiteral("SELECT * FROM T_KVX_ENV "));
    if (!records)
        return rates;
    if (!records->eof())
        rates.standard = NullToDefault(records->field(u"SYOHIZEI")).toCurrency();
    closeRecords(records);
    if (const std::optional<InvoiceSettings> invoice = ReadInvoiceSettings())
        rates.reduced = invoice->reducedRate;
    return rates;
}

QString FormatYen(Currency amount) {
    const qint64 yen = amount.roundedYen();
    QString digits = QString::number(yen < 0 ? -yen : yen);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return yen < 0 ? u'-' + digits : digits;
}

} // namespace kvx
