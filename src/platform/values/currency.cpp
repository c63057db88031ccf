#include "values/currency.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace kvx {

std::optional<Currency> Currency::fromYenChecked(qint64 yen) {
    qint64 units = 0;
    if (__builtin_mul_overflow(yen, kUnitsPerYen, &units))
        return std::nullopt;
    return Currency(units);
}

std::optional<Currency> Currency::fromDouble(double value) {
    // Whole yen and the fraction apart: a large amount times 10000 is not exact in a double.
    // The comparison also refuses NaN.
    if (!(std::abs(value) < 922337203685478.0))
        return std::nullopt;
    const double whole = std::trunc(value);
    const auto fraction = qint64(std::round((value - whole) * kUnitsPerYen));
    const std::optional<Currency> yen = fromYenChecked(qint64(whole));
    return yen ? yen->plus(Currency(fraction)) : std::nullopt;
}

std::optional<Currency> Currency::plus(Currency o) const {
    qint64 units = 0;
    if (__builtin_add_overflow(m_units, o.m_units, &units))
        return std::nullopt;
    return Currency(units);
}

std::optional<Currency> Currency::minus(Currency o) const {
    qint64 units = 0;
    if (__builtin_sub_overflow(m_units, o.m_units, &units))
        return std::nullopt;
    return Currency(units);
}

std::optional<Currency> Currency::sum(std::initializer_list<Currency> amounts) {
    Currency total;
    for (const Currency amount : amounts) {
        if (!total.add(amount))
            return std::nullopt;
    }
    return total;
}

bool Currency::add(Currency o) {
    const std::optional<Currency> result = plus(o);
    if (result)
        *this = *result;
    return result.has_value();
}

bool Currency::subtract(Currency o) {
    const std::optional<Currency> result = minus(o);
    if (result)
        *this = *result;
    return result.has_value();
}

namespace {

// The digits of an amount as written, "," separators skipped: the whole yen, the first four
// decimals, the fifth, and whether any digit after the fourth is not 0. The text is already
// trimmed.
struct AmountDigits {
    bool negative = false;
    qint64 whole = 0;
    qint64 fraction = 0; // the first four decimals, in units
    int fifth = 0;
    bool beyond = false;
};

template <typename Text> std::optional<AmountDigits> readDigits(Text t) {
    AmountDigits a;
    size_t i = 0;
    while (i < t.size() && t[i] == ',')
        ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        a.negative = t[i] == '-';
        ++i;
    }
    int fractionDigits = 0;
    bool anyDigit = false;
    bool inFraction = false;
    for (; i < t.size(); ++i) {
        const char16_t c = char16_t(t[i]);
        if (c == u',')
            continue;
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int d = c - u'0';
        if (!inFraction) {
            if (a.whole > (std::numeric_limits<qint64>::max() / Currency::kUnitsPerYen - d) / 10)
                return std::nullopt;
            a.whole = a.whole * 10 + d;
        } else {
            if (fractionDigits < 4)
                a.fraction = a.fraction * 10 + d;
            else if (fractionDigits == 4)
                a.fifth = d;
            a.beyond = a.beyond || (fractionDigits >= 4 && d != 0);
            ++fractionDigits;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (int k = std::min(fractionDigits, 4); k < 4; ++k)
        a.fraction *= 10;
    return a;
}

// The amount rounded to `decimals` places, half away from zero; nullopt when it does not fit.
std::optional<qint64> roundedUnits(const AmountDigits& a, int decimals) {
    qint64 step = 1; // units of the last place kept
    for (int k = std::clamp(decimals, 0, 4); k < 4; ++k)
        step *= 10;
    const qint64 rest = a.fraction % step;
    // Below four places half a step is whole units, so the digits after the fourth cannot
    // tip it; at four places the fifth digit decides.
    const bool up = step == 1 ? a.fifth >= 5 : rest >= step / 2;
    // The fraction can still carry the largest whole amount past the limit.
    qint64 units = 0;
    if (__builtin_mul_overflow(a.whole, Currency::kUnitsPerYen, &units) ||
        __builtin_add_overflow(units, a.fraction - rest + (up ? step : 0), &units))
        return std::nullopt;
    return a.negative ? -units : units;
}

std::optional<AmountDigits> readText(QStringView text) {
    const QStringView t = text.trimmed();
    return readDigits(std::u16string_view(t.utf16(), size_t(t.size())));
}

} // namespace

std::optional<Currency> Currency::parse(QStringView text) {
    return parse(text, 4);
}

std::optional<Currency> Currency::parse(QStringView text, int decimals) {
    const std::optional<AmountDigits> digits = readText(text);
    const std::optional<qint64> units = digits ? roundedUnits(*digits, decimals) : std::nullopt;
    return units ? std::optional(Currency(*units)) : std::nullopt;
}

std::optional<Currency> Currency::parse(std::string_view ascii) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!ascii.empty() && blank(ascii.front()))
        ascii.remove_prefix(1);
    while (!ascii.empty() && blank(ascii.back()))
        ascii.remove_suffix(1);
    const std::optional<AmountDigits> digits = readDigits(ascii);
    const std::optional<qint64> units = digits ? roundedUnits(*digits, 4) : std::nullopt;
    return units ? std::optional(Currency(*units)) : std::nullopt;
}

std::optional<std::strong_ordering> Currency::compareText(QStringView text, Currency amount) {
    std::optional<AmountDigits> digits = readText(text);
    if (!digits)
        return std::nullopt;
    // The value cut to four places; what was cut lies past it, away from 0, by less than a
    // unit, so it only decides where the cut value equals the amount.
    digits->fifth = 0;
    const std::optional<qint64> cut = roundedUnits(*digits, 4);
    if (!cut)
        return std::nullopt;
    if (*cut != amount.m_units || !digits->beyond)
        return *cut <=> amount.m_units;
    return digits->negative ? std::strong_ordering::less : std::strong_ordering::greater;
}

namespace {
// Products of two amounts need 128 bits before they are scaled back.
__extension__ typedef __int128 Wide;
} // namespace

std::optional<Currency> Currency::times(Currency o) const {
    const Wide product = static_cast<Wide>(m_units) * o.m_units;
    const Wide half = kUnitsPerYen / 2;
    const Wide rounded =
        product >= 0 ? (product + half) / kUnitsPerYen : -((-product + half) / kUnitsPerYen);
    if (rounded > std::numeric_limits<qint64>::max() ||
        rounded < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Currency(static_cast<qint64>(rounded));
}

qint64 Currency::roundedYen() const {
    // Divided first, so that the largest amounts do not overflow while rounding.
    const qint64 yen = m_units / kUnitsPerYen;
    const qint64 rest = m_units % kUnitsPerYen;
    return rest >= kUnitsPerYen / 2 ? yen + 1 : rest <= -kUnitsPerYen / 2 ? yen - 1 : yen;
}

QString Currency::toString() const {
    const bool negative = m_units < 0;
    const quint64 magnitude = negative ? quint64(-(m_units + 1)) + 1 : quint64(m_units);
    QString text = QString::number(magnitude / kUnitsPerYen);
    quint64 fraction = magnitude % kUnitsPerYen;
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

} // namespace kvx
