// The bill of one receipt number of a stay, computed once from plain data: the sums by class,
// the service charge, the consumption tax per rate, the bath tax and the grand total. The
// stay window, the statement, the guest history, the sales reports and kvxctl all take their
// money from here, so every place shows the same figure. Exact money throughout: rates are
// decimals to 1/10000, products exact, and each tax, service charge cut to whole yen once.
#pragma once

#include "billing/lodging_tax.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

// KBN of a charge item.
enum class ItemClass { Lodging = 1, FoodAndDrink = 2, Advance = 3, Coupon = 4 };

struct BillLine {
    ItemClass itemClass = ItemClass::Lodging;
    QString itemId;
    QString name; // as the receipt prints it; the item number when the item is gone
    Currency price;
    Currency quantity;
    Currency amount;         // price × quantity, exact
    bool nonTaxable = false; // KAZEI 1
    bool child = false;      // an item for children
    bool reduced = false;    // charged at the reduced rate when it is taxable use
    QString masterName;      // the item's NAME, as the daily sales list it
    qint64 lineNo = 0;       // LNO
    Currency mealPart;       // of the price, per unit: left out of the 宿泊税 base
    // Taxable use charged at the reduced rate: marked "※" on the receipt.
    bool atReducedRate() const {
        return reduced && !nonTaxable &&
               (itemClass == ItemClass::Lodging || itemClass == ItemClass::FoodAndDrink);
    }
};

struct BathTaxBand {
    Currency lower;
    Currency upper;
    Currency amount; // per unit of a lodging line whose price lies in the band
};

// The settings and master data a bill reads; the same for every bill of a day.
struct BillRules {
    Currency taxRate;                             // SYOHIZEI, percent
    Currency reducedRate = Currency::fromYen(8);  // qualified invoices' reduced rate
    Currency serviceRate;                         // SVCRATE, percent
    int bathTaxPersons = 0;                       // 0 adults only, 1 adults and children
    int bathTaxPer = 0;                           // 0 once per night, 1 once per stay
    QList<BathTaxBand> bands;                     // usage class 0, in SUBID order
    QList<Currency> perPerson = {{}, {}, {}, {}}; // bath tax per person of usage classes 0..3
    bool dayUseBathTaxFree = false;               // the town exempts day use from bath tax
    LodgingTaxRules lodgingTax;                   // 宿泊税 of the authorities in force
};

// One receipt number's lines and the stay facts the bath tax counts.
struct BillInput {
    QList<BillLine> lines; // in class order, then line order
    qint64 adults = 0;
    qint64 children = 0;
    qint64 nights = 0;
    QDate checkIn;                 // the first night, for the 宿泊税 in force
    bool lodgingTaxExempt = false; // the stay is exempt from 宿泊税 (school trip)
    qint64 usageClass = -1;        // SOKYAKU: 0 band method, 1 to 3 per person, other none
    // The per-person bath tax is the stay's, not each receipt's: only the receipt that
    // bears it charges it (ReceiptBearingPersonBathTax).
    bool bearsPersonBathTax = true;
};

// True when the lines hold a lodging (class 1) line: a receipt's claim to bear the
// per-person bath tax.
bool HoldsLodging(const QList<BillLine>& lines);

// One receipt of a stay, issued or to come, as far as the bath tax asks.
struct ReceiptGroup {
    qint64 issuedDay = 0; // Julian day of the issue; 0 for the open lines
    qint64 receipt = 0;
    bool lodging = false; // holds a lodging line
    bool operator==(const ReceiptGroup&) const = default;
};
// Of a stay's receipts, the one that bears the per-person bath tax: the first holding a
// lodging line, else the first, issued ones first (by day and number), then the open ones by
// number. Nullopt for a stay without lines.
std::optional<ReceiptGroup> ReceiptBearingPersonBathTax(QList<ReceiptGroup> groups);

struct BathTaxEntry {
    Currency count;  // persons × nights, or the quantity of the band's lodging lines
    Currency amount; // per unit
    Currency total;  // count × amount
};

struct Bill {
    Currency taxable;           // T: lodging and food lines not marked non-taxable
    Currency taxableReduced;    // the part of T charged at the reduced rate
    Currency nonTaxable;        // N
    Currency advances;          // A
    Currency couponsTaxable;    // CT, zero or negative
    Currency couponsNonTaxable; // CN, zero or negative
    Currency service;           // on T + N, consideration taxed at the standard rate
    Currency standardBase;      // T at the standard rate + the service charge
    Currency taxStandard;
    Currency taxReduced;
    Currency tax;                       // both rates, each cut to whole yen on its own
    QList<BathTaxEntry> bathTaxEntries; // those with a count and an amount above zero
    Currency bathTax;
    // Persons (× nights, as the bath tax counts them) who bear none: children where only
    // adults bear it, and day use where the town exempts it.
    Currency bathTaxChildrenExempt;
    Currency bathTaxDayUseExempt;
    LodgingTax lodging; // 宿泊税 per authority, outside tax and service charge
    Currency lodgingTax;
    Currency grandTotal; // what the receipt says the guest pays

    // T + N + A: what the stay's receipted amount grows by when the receipt is issued.
    Currency charges() const { return taxable + nonTaxable + advances; }
    Currency coupons() const { return couponsTaxable + couponsNonTaxable; }
};

// Nullopt when a figure does not fit in money.
std::optional<Bill> ComputeBill(const BillInput& input, const BillRules& rules);

// Sums of several bills, as the books add them.
struct BillTotals {
    Currency charges;
    Currency service;
    Currency tax;
    Currency bathTax;
    Currency lodgingTax;
    Currency coupons;
    Currency grandTotal;
    [[nodiscard]] bool add(const Bill& bill);
    [[nodiscard]] bool add(const BillTotals& other);
};

} // namespace kvx
