// 宿泊税: the local lodging tax an inn collects for the places it stands in, computed from the
// lodging lines of one receipt. The base is the lodging alone (素泊まり相当): each line's unit
// price less its meal part. Each line's person-nights are spread evenly over the stay's
// nights and each night is taxed by the rows in force that night, so a stay across a change
// of rules pays the old and the new amounts. Pure: the rules are read elsewhere.
#pragma once

#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace kvx {

struct BillLine;

// One row of T_KVX_SYUKUZEI: a tier of one authority for a span of nights.
struct LodgingTaxRule {
    QString code;                   // the authority, e.g. 京都市
    QString name;                   // the printed label, e.g. 宿泊税（京都市）
    QDate from;                     // first night; invalid = since ever
    QDate to;                       // last night; invalid = open
    Currency lower;                 // the tier holds prices from here (inclusive)
    std::optional<Currency> upper;  // to here (exclusive); none = no upper end
    std::optional<Currency> amount; // per person per night
    std::optional<Currency> rate;   // percent of the lodging charge, when not an amount
    bool childFree = false;         // lines of children's items pay none

    bool covers(QDate night) const;
    bool holds(Currency price) const;
    // The same tier of the same authority, whatever its printed name.
    bool sameTier(const LodgingTaxRule& other) const;
    // Before `other` in the order the filing lists tiers: by first night, then price.
    bool listsBefore(const LodgingTaxRule& other) const;
    // A tier of the same authority holding some price on some night this one holds too.
    bool overlaps(const LodgingTaxRule& other) const;
    // What makes the tier unusable for a bill, "" when nothing: a negative amount, a rate
    // outside 0 to 100 %, or neither an amount nor a rate.
    QString problem() const;
};

struct LodgingTaxRules {
    QList<LodgingTaxRule> rows; // of the authorities in force only
    QStringList authorities;    // in force at the inn, in printing order
    bool inForce() const { return !authorities.isEmpty(); }
};

// The first problem of the rules in force, naming the authority ("宿泊税の設定に誤りがあります
// （京都市）：…"), a tier's own or two tiers that overlap; "" when a bill can use them.
QString LodgingTaxRulesProblem(const LodgingTaxRules& rules);

// Two rows of one authority whose nights and price tiers overlap, each with the number it is
// known by (a grid's row, a file's line): "3行目と5行目：同じ地域で…"; "" when none do.
QString LodgingTaxOverlapProblem(const QList<std::pair<int, LodgingTaxRule>>& numbered);

enum class LodgingTaxStatus { Taxable, ExemptChild, ExemptStay };

// The share of one lodging line on one night under one authority.
struct LodgingTaxNight {
    QDate night; // invalid for the shares of an issued receipt, kept summed by tier
    LodgingTaxRule rule;
    LodgingTaxStatus status = LodgingTaxStatus::Taxable;
    Currency personNights;
    Currency tax; // before the cut to whole yen; 0 when exempt
};

// What one authority is paid on the receipt: its exact shares summed, cut to whole yen.
struct LodgingTaxCharge {
    QString code;
    QString name;
    Currency amount;
};

struct LodgingTax {
    QList<LodgingTaxNight> nights;
    QList<LodgingTaxCharge> charges; // each authority with a night under it, in rules order
    Currency total;
};

// The tax of a receipt's lines for a stay from `checkIn` over `nights` nights (a day use has
// none and pays none). `stayExempt`: the stay is exempt as a whole (school trip). Nullopt
// when a figure does not fit in money.
std::optional<LodgingTax> ComputeLodgingTax(const QList<BillLine>& lines, QDate checkIn,
                                            qint64 nights, bool stayExempt,
                                            const LodgingTaxRules& rules);

// The exemption reasons as the filing figures print them.
QString LodgingTaxExemptionName(LodgingTaxStatus status);

} // namespace kvx
