#include "reports/bill_sums.h"

#include "zulcom/text_helpers.h"

namespace kvx {

void BillSums::add(QStringView itemClass, qint32 kazei, Currency amount, bool reduced) {
    const bool nonTaxableItem = kazei == 1;
    if (itemClass == u"1" || itemClass == u"2") {
        (nonTaxableItem ? nonTaxable : taxable) += amount;
        if (reduced && !nonTaxableItem)
            taxableReduced += amount;
    } else if (itemClass == u"3")
        advances += amount;
    else if (itemClass == u"4")
        (nonTaxableItem ? couponsNonTaxable : couponsTaxable) -= amount;
}

Currency lineAmount(Currency unitPrice, double quantity) {
    return Currency::fromDouble(unitPrice.toDouble() * quantity);
}

} // namespace kvx
