#include "billing/lodging_tax.h"

#include "billing/bill.h"
#include "billing/night_shares.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace kvx {

namespace {

// The line's person-nights on each of `nights` nights, in 1/10000 units.
QList<Currency> spread(Currency quantity, qint64 nights) {
    QList<Currency> shares;
    for (qint64 share : SpreadOverNights(quantity.units(), nights))
        shares.append(Currency::fromUnits(share));
    return shares;
}

// The price a night is taxed by: the lodging without its meals. The meals never take more
// than the price holds, so a line below them is taxed as lodging for nothing and a
// negative line stays as it is.
Currency taxBase(const BillLine& line) {
    const Currency meals = std::clamp(line.mealPart, Currency(), std::max(line.price, Currency()));
    return line.price - meals;
}

// The first row of the authority in force on the night whose tier holds the price.
qsizetype ruleFor(const LodgingTaxRules& rules, const QString& code, QDate night, Currency price) {
    for (qsizetype i = 0; i < rules.rows.size(); ++i) {
        const LodgingTaxRule& rule = rules.rows.at(i);
        if (rule.code.compare(code, Qt::CaseInsensitive) == 0 && rule.covers(night) &&
            rule.holds(price))
            return i;
    }
    return -1;
}

// A hundred times the tax of one share: exact for amounts and rates to 1/100 %.
std::optional<Currency> hundredfold(const LodgingTaxRule& rule, Currency price,
                                    Currency personNights) {
    if (rule.amount) {
        const std::optional<Currency> tax = rule.amount->times(personNights);
        return tax ? tax->times(Currency::fromYen(100)) : std::nullopt;
    }
    const std::optional<Currency> charge = price.times(personNights);
    return charge ? charge->times(rule.rate.value_or(Currency())) : std::nullopt;
}

// To whole yen, the fraction cut toward zero.
Currency cutToYen(Currency amount) {
    return Currency::fromUnits(amount.units() - amount.units() % Currency::kUnitsPerYen);
}

// "2026/03/01からの宿泊料金20000円以上50000円未満", as a message names a tier.
QString tierText(const LodgingTaxRule& rule) {
    QString text;
    if (rule.from.isValid())
        text += rule.from.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("からの");
    text += QStringLiteral("宿泊料金") + rule.lower.toString() + QStringLiteral("円以上");
    if (rule.upper)
        text += rule.upper->toString() + QStringLiteral("円未満");
    return text;
}

QString rulesProblem(const LodgingTaxRule& rule, const QString& what) {
    return QStringLiteral("宿泊税の設定に誤りがあります（") + rule.code + QStringLiteral("）：") +
           what + QStringLiteral("\n宿泊税の設定を直してから、もう一度行ってください。");
}

} // namespace

bool LodgingTaxRule::covers(QDate night) const {
    return (!from.isValid() || from <= night) && (!to.isValid() || night <= to);
}

bool LodgingTaxRule::holds(Currency price) const {
    return lower <= price && (!upper || price < *upper);
}

bool LodgingTaxRule::sameTier(const LodgingTaxRule& other) const {
    return code.compare(other.code, Qt::CaseInsensitive) == 0 && from == other.from &&
           to == other.to && lower == other.lower && upper == other.upper &&
           amount == other.amount && rate == other.rate && childFree == other.childFree;
}

bool LodgingTaxRule::listsBefore(const LodgingTaxRule& other) const {
    const auto key = [](const LodgingTaxRule& rule) {
        return std::tuple(rule.from.isValid() ? rule.from.toJulianDay() : 0, rule.lower.units(),
                          rule.upper ? rule.upper->units() : std::numeric_limits<qint64>::max(),
                          rule.to.isValid() ? rule.to.toJulianDay() : 0);
    };
    return key(*this) < key(other);
}

bool LodgingTaxRule::overlaps(const LodgingTaxRule& other) const {
    if (code.compare(other.code, Qt::CaseInsensitive) != 0)
        return false;
    // An open first or last night reaches every night on its side.
    const bool nights = (!to.isValid() || !other.from.isValid() || other.from <= to) &&
                        (!other.to.isValid() || !from.isValid() || from <= other.to);
    const bool prices = (!upper || other.lower < *upper) && (!other.upper || lower < *other.upper);
    return nights && prices;
}

QString LodgingTaxRule::problem() const {
    if (amount && *amount < Currency())
        return QStringLiteral("税額が負の値です。");
    if (!amount && !rate)
        return QStringLiteral("税額も税率もありません。");
    if (rate && (*rate < Currency() || *rate > Currency::fromYen(100)))
        return QStringLiteral("税率が0%から100%の範囲にありません。");
    return {};
}

QString LodgingTaxRulesProblem(const LodgingTaxRules& rules) {
    for (qsizetype i = 0; i < rules.rows.size(); ++i) {
        const LodgingTaxRule& rule = rules.rows.at(i);
        if (const QString problem = rule.problem(); !problem.isEmpty())
            return rulesProblem(rule, tierText(rule) + QStringLiteral("の") + problem);
        for (qsizetype j = i + 1; j < rules.rows.size(); ++j) {
            if (rule.overlaps(rules.rows.at(j)))
                return rulesProblem(rule, tierText(rule) + QStringLiteral("と") +
                                              tierText(rules.rows.at(j)) +
                                              QStringLiteral("の段階が重なっています。"));
        }
    }
    return {};
}

QString LodgingTaxOverlapProblem(const QList<std::pair<int, LodgingTaxRule>>& numbered) {
    for (qsizetype i = 0; i < numbered.size(); ++i) {
        for (qsizetype j = i + 1; j < numbered.size(); ++j) {
            if (numbered[i].second.overlaps(numbered[j].second))
                return QStringLiteral(
                           "%1行目と%2行目：同じ地域で適用期間と宿泊料金の範囲が重なっています。")
                    .arg(numbered[i].first)
                    .arg(numbered[j].first);
        }
    }
    return {};
}

std::optional<LodgingTax> ComputeLodgingTax(const QList<BillLine>& lines, QDate checkIn,
                                            qint64 nights, bool stayExempt,
                                            const LodgingTaxRules& rules) {
    LodgingTax result;
    if (!rules.inForce() || nights <= 0 || !checkIn.isValid())
        return result;
    for (const QString& code : rules.authorities) {
        bool taxed = false;
        Currency sum; // a hundred times the authority's exact tax
        for (const BillLine& line : lines) {
            if (line.itemClass != ItemClass::Lodging)
                continue;
            const QList<Currency> shares = spread(line.quantity, nights);
            const Currency base = taxBase(line);
            for (qint64 i = 0; i < nights; ++i) {
                const QDate night = checkIn.addDays(i);
                const qsizetype index = ruleFor(rules, code, night, base);
                if (index < 0 || shares[i] == Currency())
                    continue;
                const LodgingTaxRule& rule = rules.rows.at(index);
                LodgingTaxNight part{night, rule, LodgingTaxStatus::Taxable, shares[i], {}};
                if (stayExempt)
                    part.status = LodgingTaxStatus::ExemptStay;
                else if (rule.childFree && line.child)
                    part.status = LodgingTaxStatus::ExemptChild;
                if (part.status == LodgingTaxStatus::Taxable) {
                    const std::optional<Currency> tax = hundredfold(rule, base, shares[i]);
                    if (!tax || !sum.add(*tax))
                        return std::nullopt;
                    part.tax = Currency::fromUnits(tax->units() / 100);
                }
                result.nights.append(part);
                taxed = true;
            }
        }
        if (!taxed)
            continue;
        const QString name = [&] {
            for (const LodgingTaxNight& part : result.nights) {
                if (part.rule.code.compare(code, Qt::CaseInsensitive) == 0)
                    return part.rule.name;
            }
            return code;
        }();
        const Currency amount = cutToYen(Currency::fromUnits(sum.units() / 100));
        if (!result.total.add(amount))
            return std::nullopt;
        result.charges.append({code, name, amount});
    }
    return result;
}

QString LodgingTaxExemptionName(LodgingTaxStatus status) {
    switch (status) {
    case LodgingTaxStatus::ExemptChild:
        return QStringLiteral("子供");
    case LodgingTaxStatus::ExemptStay:
        return QStringLiteral("修学旅行・学校行事");
    case LodgingTaxStatus::Taxable:
        break;
    }
    return {};
}

} // namespace kvx
