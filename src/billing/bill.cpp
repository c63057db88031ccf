#include "billing/bill.h"

#include "zulcom/text_helpers.h"

#include <algorithm>

namespace kvx {

namespace {

// Band method: each lodging line counts its quantity in the first band holding its price; a
// children's item is left out when only adults bear the tax (its quantity then counts as
// exempt).
QList<BathTaxEntry> bandEntries(const BillInput& input, const BillRules& rules,
                                Currency& exemptChildren) {
    QList<BathTaxEntry> entries(rules.bands.size());
    for (const BillLine& line : input.lines) {
        if (line.itemClass != ItemClass::Lodging)
            continue;
        for (qsizetype j = 0; j < rules.bands.size(); ++j) {
            const BathTaxBand& band = rules.bands.at(j);
            if (band.lower <= line.price && line.price <= band.upper) {
                if (rules.bathTaxPersons == 0 && line.child) {
                    if (band.amount > Currency())
                        exemptChildren += line.quantity;
                    break;
                }
                entries[j].count += line.quantity;
                entries[j].amount = band.amount;
                break;
            }
        }
    }
    return entries;
}

// Per person: adults (and children when they bear it), once per night or once per stay; a
// day use counts once. Nullopt when the count does not fit.
std::optional<BathTaxEntry> personEntry(const BillInput& input, const BillRules& rules) {
    const std::optional<Currency> adults = Currency::fromYenChecked(input.adults);
    const std::optional<Currency> children =
        Currency::fromYenChecked(rules.bathTaxPersons == 1 ? input.children : 0);
    const std::optional<Currency> nights =
        Currency::fromYenChecked(rules.bathTaxPer == 0 ? std::max<qint64>(1, input.nights) : 1);
    const std::optional<Currency> persons =
        adults && children ? adults->plus(*children) : std::nullopt;
    const std::optional<Currency> count =
        persons && nights ? persons->times(*nights) : std::nullopt;
    if (!count)
        return std::nullopt;
    return BathTaxEntry{*count, rules.perPerson.value(input.usageClass), {}};
}

bool addBathTax(Bill& bill, const BillInput& input, const BillRules& rules) {
    QList<BathTaxEntry> entries;
    Currency exemptChildren;
    if (input.usageClass == 0)
        entries = bandEntries(input, rules, exemptChildren);
    else if (input.usageClass >= 1 && input.usageClass <= 3 && input.bearsPersonBathTax) {
        const std::optional<BathTaxEntry> entry = personEntry(input, rules);
        if (!entry)
            return false;
        entries = {*entry};
        if (rules.bathTaxPersons == 0 && entry->amount > Currency()) {
            BillInput children = input;
            children.adults = input.children;
            BillRules counted = rules;
            counted.bathTaxPersons = 0;
            const std::optional<BathTaxEntry> exempt = personEntry(children, counted);
            if (!exempt)
                return false;
            exemptChildren = exempt->count;
        }
    }
    // Where the town exempts day use, what it would have counted is exempt, children too.
    const bool dayUseFree = rules.dayUseBathTaxFree && input.nights == 0;
    if (dayUseFree) {
        bill.bathTaxDayUseExempt = exemptChildren;
        for (const BathTaxEntry& entry : entries) {
            if (entry.count > Currency() && entry.amount > Currency())
                bill.bathTaxDayUseExempt += entry.count;
        }
        return true;
    }
    bill.bathTaxChildrenExempt = exemptChildren;
    for (BathTaxEntry& entry : entries) {
        if (entry.count <= Currency() || entry.amount <= Currency())
            continue;
        const std::optional<Currency> total = entry.amount.times(entry.count);
        if (!total || !bill.bathTax.add(*total))
            return false;
        entry.total = *total;
        bill.bathTaxEntries.append(entry);
    }
    return true;
}

bool addLine(Bill& bill, const BillLine& line) {
    switch (line.itemClass) {
    case ItemClass::Lodging:
    case ItemClass::FoodAndDrink:
        if (line.atReducedRate() && !bill.taxableReduced.add(line.amount))
            return false;
        return (line.nonTaxable ? bill.nonTaxable : bill.taxable).add(line.amount);
    case ItemClass::Advance:
        return bill.advances.add(line.amount);
    case ItemClass::Coupon:
        return (line.nonTaxable ? bill.couponsNonTaxable : bill.couponsTaxable)
            .subtract(line.amount);
    }
    return true;
}

} // namespace

std::optional<Bill> ComputeBill(const BillInput& input, const BillRules& rules) {
    Bill bill;
    for (const BillLine& line : input.lines) {
        if (!addLine(bill, line))
            return std::nullopt;
    }
    const std::optional<Currency> used = bill.taxable.plus(bill.nonTaxable);
    const std::optional<Currency> service = !used ? std::nullopt
                                            : rules.serviceRate != Currency()
                                                ? TaxAtRate(*used, rules.serviceRate)
                                                : Currency();
    if (!service)
        return std::nullopt;
    bill.service = *service;
    // The service charge is consideration for the inn's own service: standard rate.
    const std::optional<Currency> standardUse = bill.taxable.minus(bill.taxableReduced);
    const std::optional<Currency> standardBase =
        standardUse ? standardUse->plus(bill.service) : std::nullopt;
    if (!standardBase)
        return std::nullopt;
    bill.standardBase = *standardBase;
    if (rules.taxRate != Currency()) {
        const std::optional<Currency> standardTax = TaxAtRate(bill.standardBase, rules.taxRate);
        const std::optional<Currency> reducedTax =
            standardTax ? TaxAtRate(bill.taxableReduced, rules.reducedRate) : std::nullopt;
        const std::optional<Currency> tax =
            reducedTax ? standardTax->plus(*reducedTax) : std::nullopt;
        if (!tax)
            return std::nullopt;
        bill.taxStandard = *standardTax;
        bill.taxReduced = *reducedTax;
        bill.tax = *tax;
    }
    if (!addBathTax(bill, input, rules))
        return std::nullopt;
    std::optional<LodgingTax> lodging = ComputeLodgingTax(input.lines, input.checkIn, input.nights,
                                                          input.lodgingTaxExempt, rules.lodgingTax);
    if (!lodging)
        return std::nullopt;
    bill.lodging = std::move(*lodging);
    bill.lodgingTax = bill.lodging.total;
    const std::optional<Currency> grandTotal =
        Currency::sum({bill.taxable, bill.nonTaxable, bill.advances, bill.service, bill.tax,
                       bill.bathTax, bill.lodgingTax, bill.couponsTaxable, bill.couponsNonTaxable});
    // What printing adds to the stay's receipted amount must fit as well as the total.
    if (!grandTotal || !Currency::sum({bill.taxable, bill.nonTaxable, bill.advances}))
        return std::nullopt;
    bill.grandTotal = *grandTotal;
    return bill;
}

bool HoldsLodging(const QList<BillLine>& lines) {
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const BillLine& line) { return line.itemClass == ItemClass::Lodging; });
}

std::optional<ReceiptGroup> ReceiptBearingPersonBathTax(QList<ReceiptGroup> groups) {
    // Issued ones first: an open receipt has day 0.
    std::sort(groups.begin(), groups.end(), [](const ReceiptGroup& a, const ReceiptGroup& b) {
        return std::pair(a.issuedDay == 0, std::pair(a.issuedDay, a.receipt)) <
               std::pair(b.issuedDay == 0, std::pair(b.issuedDay, b.receipt));
    });
    for (const ReceiptGroup& group : groups) {
        if (group.lodging)
            return group;
    }
    return groups.isEmpty() ? std::nullopt : std::optional(groups.first());
}

bool BillTotals::add(const Bill& bill) {
    BillTotals next = *this;
    const bool fits =
        next.charges.add(bill.taxable) && next.charges.add(bill.nonTaxable) &&
        next.charges.add(bill.advances) && next.service.add(bill.service) &&
        next.tax.add(bill.tax) && next.bathTax.add(bill.bathTax) &&
        next.lodgingTax.add(bill.lodgingTax) && next.coupons.add(bill.couponsTaxable) &&
        next.coupons.add(bill.couponsNonTaxable) && next.grandTotal.add(bill.grandTotal);
    if (fits)
        *this = next;
    return fits;
}

bool BillTotals::add(const BillTotals& other) {
    BillTotals next = *this;
    const bool fits = next.charges.add(other.charges) && next.service.add(other.service) &&
                      next.tax.add(other.tax) && next.bathTax.add(other.bathTax) &&
                      next.lodgingTax.add(other.lodgingTax) && next.coupons.add(other.coupons) &&
                      next.grandTotal.add(other.grandTotal);
    if (fits)
        *this = next;
    return fits;
}

} // namespace kvx
