// What a bill reads besides its lines: the environment settings, the bath-tax bands and
// amounts, the reduced rate and the charge items of every class. Read once for a window, a
// receipt run or a report, then turned into bill lines without further queries.
#pragma once

#include "billing/bill.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>

namespace kvx {

struct BillItem {
    QString name; // NAMEP, or NAME when it has none
    bool nonTaxable = false;
    bool child = false;
    bool reduced = false;
    QString masterName; // NAME, as the daily sales list it
    Currency mealPart;  // うち食事代 per unit, 0 for none
};

// What the statements print besides the bill, read from the same rows as the rules.
struct ReceiptLayout {
    int addresseeName = 0;      // RYOSYUNAME: 0 surname, 1 surname and given name
    int printer = 0;            // PRINTER: 0 two portrait sheets, 1 one landscape sheet
    QString registrationNumber; // "T" and 13 digits; empty when not registered
};

struct BillMasters {
    BillRules rules;
    std::array<QHash<QString, BillItem>, 4> items; // by class 1 to 4, then item ID
    ReceiptLayout layout;

    // The line of an item with its flags and exact amount; an item gone from the master
    // prints under its number and is taxed as taxable use. Nullopt when the amount does not
    // fit in money.
    std::optional<BillLine> line(ItemClass itemClass, const QString& itemId, Currency price,
                                 Currency quantity) const;
};

// Nullopt when a query failed (the session told the user), a rate does not fit in money or
// the 宿泊税 rules in force are wrong (LodgingTaxRulesProblem; the user is told here).
std::optional<BillMasters> ReadBillMasters();

// "金額が大きすぎるため計算できません。…" shown; returns nullopt for the caller to pass on.
std::nullopt_t TellAmountTooLarge();

// KBN text "1" to "4" as a class; nullopt for any other text.
std::optional<ItemClass> ItemClassOf(const QString& kbn);

} // namespace kvx
