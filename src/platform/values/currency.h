// Money as the database and the windows hold it: a 64-bit fixed point in units of 1/10000 yen.
// Arithmetic is exact; conversions from floating point round half away from zero. Every
// figure that is shown, printed or stored is computed with the checked forms (plus, minus,
// times, add, subtract, sum, the conversions), which give nullopt or false instead of a
// wrapped amount; the plain operators are for amounts known to be small.
#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>

namespace kvx {

class Currency {
public:
    static constexpr qint64 kUnitsPerYen = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units) { return Currency(units); }
    // For constants; fromYenChecked for amounts read or computed.
    static constexpr Currency fromYen(qint64 yen) { return Currency(yen * kUnitsPerYen); }
    // Whole yen; nullopt outside the range.
    static std::optional<Currency> fromYenChecked(qint64 yen);
    // Rounds to the nearest 1/10000 yen; nullopt outside the range or for NaN.
    static std::optional<Currency> fromDouble(double value);
    // The largest and smallest amounts.
    static constexpr Currency max() { return Currency(std::numeric_limits<qint64>::max()); }
    static constexpr Currency min() { return Currency(std::numeric_limits<qint64>::min()); }
    // Accepts an optional sign, digits with optional "," separators and up to four decimals
    // (more are rounded). Blank or malformed text gives nullopt.
    static std::optional<Currency> parse(QStringView text);
    // The same for text in ASCII, as a database server writes it.
    static std::optional<Currency> parse(std::string_view ascii);
    // The same rounded to `decimals` places (0 to 4), half away from zero, from the digits as
    // written: "0.00495" to two places is 0.00, where rounding to four first would give 0.01.
    static std::optional<Currency> parse(QStringView text, int decimals);
    // Where the exact value of a text parse reads lies against an amount, however many
    // decimals it has: "99.99001" is above 99.99, which parse rounds it to. Nullopt for text
    // parse refuses.
    static std::optional<std::strong_ordering> compareText(QStringView text, Currency amount);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / kUnitsPerYen; }
    // Whole yen, fractions rounded half away from zero.
    qint64 roundedYen() const;
    // Plain decimal text without trailing zeros: "12", "12.5", "-0.0001".
    QString toString() const;

    // Checked arithmetic: nullopt when the exact result does not fit.
    std::optional<Currency> plus(Currency o) const;
    std::optional<Currency> minus(Currency o) const;
    static std::optional<Currency> sum(std::initializer_list<Currency> amounts);
    // In place: false when the result would not fit, and the amount is then left as it was.
    [[nodiscard]] bool add(Currency o);
    [[nodiscard]] bool subtract(Currency o);

    constexpr Currency operator-() const { return Currency(-m_units); }
    constexpr Currency operator+(Currency o) const { return Currency(m_units + o.m_units); }
    constexpr Currency operator-(Currency o) const { return Currency(m_units - o.m_units); }
    // Exact product rounded to 1/10000 yen, half away from zero (price × quantity); nullopt
    // when it does not fit.
    std::optional<Currency> times(Currency o) const;
    constexpr Currency& operator+=(Currency o) {
        m_units += o.m_units;
        return *this;
    }
    constexpr Currency& operator-=(Currency o) {
        m_units -= o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace kvx
