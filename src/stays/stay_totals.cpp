#include "stays/stay_totals.h"

#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

std::optional<StayTotals> ComputeStayTotals(const QList<TotalsLine>& lines, const TaxRates& rates) {
    StayTotals totals;
    Currency base;
    Currency reducedBase;
    for (const TotalsLine& line : lines) {
        if (line.receipt >= 0 && line.receipt < kReceiptNumbers) {
            Currency& receipt = totals.receipts[line.receipt];
            if (!(line.grid == 3 ? receipt.subtract(line.amount) : receipt.add(line.amount)))
                return std::nullopt;
        }
        if (line.grid >= 0 && line.grid < kLineGrids && !totals.grids[line.grid].add(line.amount))
            return std::nullopt;
        if (line.taxable && !(line.reduced ? reducedBase : base).add(line.amount))
            return std::nullopt;
    }
    for (const Currency& receipt : totals.receipts) {
        if (!totals.sum.add(receipt))
            return std::nullopt;
    }
    const std::optional<Currency> taxable = base.plus(reducedBase);
    const std::optional<Currency> tax =
        taxable ? TaxByRates(*taxable, reducedBase, rates) : std::nullopt;
    const std::optional<Currency> total = tax ? totals.sum.plus(*tax) : std::nullopt;
    if (!total)
        return std::nullopt;
    totals.tax = *tax;
    totals.total = *total;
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
