#include "stays/stay_totals.h"

#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

StayTotals ComputeStayTotals(const QList<TotalsLine>& lines, const TaxRates& rates) {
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
    totals.tax = TaxByRates(base + reducedBase, reducedBase, rates);
    totals.total = totals.sum + totals.tax;
    return totals;
}

QString FormatYen(Currency amount) {
    const qint64 yen = amount.roundedYen();
    QString digits = QString::number(yen < 0 ? -yen : yen);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return yen < 0 ? u'-' + digits : digits;
}

} // namespace kvx
