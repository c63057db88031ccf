/*
 * Sorts a bill's charge lines into the BillSums buckets by item class and KAZEI, and computes a
 * line's amount from unit price and quantity.
 */
#include "reports/bill_sums.h"

namespace kvx {

bool BillSums::add(QStringView itemClass, qint32 kazei, Currency amount, bool reduced) {
    const bool nonTaxableItem = kazei == 1;
    if (itemClass == u"1" || itemClass == u"2") {
        if (!(nonTaxableItem ? nonTaxable : taxable).add(amount))
            return false;
        // A reduced-rate line adds to taxableReduced as well as to taxable, but only when it is
        // taxable; a non-taxable reduced line adds nothing more.
        return !(reduced && !nonTaxableItem) || taxableReduced.add(amount);
    }
    if (itemClass == u"3")
        return advances.add(amount);
    if (itemClass == u"4")
        return (nonTaxableItem ? couponsNonTaxable : couponsTaxable).subtract(amount);
    return true;
}

std::optional<Currency> lineAmount(Currency unitPrice, double quantity) {
    const std::optional<Currency> units = Currency::fromDouble(quantity);
    return units ? unitPrice.times(*units) : std::nullopt;
}

} // namespace kvx
