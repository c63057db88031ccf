// The sums of a bill as the statement adds its charge lines: T (taxable use), N (non-taxable
// use), A (advances), CT and CN (coupons and deposits, taxable or not, subtracted), and the
// consumption tax on T. The sales reports use them so that their figures agree with the
// receipts issued.
#pragma once

#include "values/currency.h"

#include <QStringView>
#include <optional>

namespace kvx {

struct BillSums {
    Currency taxable;           // T: classes "1" and "2" with KAZEI other than 1
    Currency taxableReduced;    // the part of T charged at the reduced rate
    Currency nonTaxable;        // N: classes "1" and "2" with KAZEI 1
    Currency advances;          // A: class "3", whatever KAZEI
    Currency couponsTaxable;    // CT: class "4" with KAZEI other than 1, zero or negative
    Currency couponsNonTaxable; // CN: class "4" with KAZEI 1, zero or negative

    // Adds one line of item class `itemClass` ("1" to "4"); other classes add nothing.
    // `reduced`: the item is charged at the reduced rate (counts only in T). False when a sum
    // would not fit in money; the sums are then of no use.
    [[nodiscard]] bool add(QStringView itemClass, qint32 kazei, Currency amount,
                           bool reduced = false);
    // T + N + A: what the guest used, before tax, service charge and bath tax.
    std::optional<Currency> charges() const {
        return Currency::sum({taxable, nonTaxable, advances});
    }
};

// TANKA × SURYO of a line, exact as the statement takes it (the quantity to 1/10000);
// nullopt when it does not fit.
std::optional<Currency> lineAmount(Currency unitPrice, double quantity);

} // namespace kvx
