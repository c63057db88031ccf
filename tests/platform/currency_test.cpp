// Amounts read from text: as typed in the windows (Unicode) and as a server writes them (ASCII),
// both by the same rules; the checked arithmetic at the limits of the type.
#include "values/currency.h"
#include "values/variant.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace kvx {
namespace {

TEST(CurrencyParse, UnicodeAndAsciiTextReadAlike) {
    // Each case is parsed twice, once from a QString and once from a std::string_view, and both
    // must agree. Units are ten-thousandths of a yen, so "-5.5" gives -55000. A fifth decimal
    // rounds half away from zero: "0.00005" gives 1, "0.00004" gives 0, and "12.34567" gives
    // 123457. Commas are dropped, even in ",-5", and outer spaces are trimmed.
    const struct {
        const char* text;
        // An empty optional means the parse must refuse the text. "922337203685477" times 10000
        // still fits in qint64, but "922337203685478" does not.
        std::optional<qint64> units;
    } cases[] = {
        {"12000.0000", 120000000},
        {"-5.5", -55000},
        {"+7", 70000},
        {"  1,234 ", 12340000},
        {",-5", -50000},
        {"0.00005", 1},
        {"0.00004", 0},
        {"12.34567", 123457},
        {"922337203685477", 9223372036854770000},
        {"922337203685478", {}},
        {"922337203685477.5807", 9223372036854775807},
        {"922337203685477.5808", {}}, // the fraction carries it past the limit
        {"922337203685477.58075", {}},
        {"-922337203685477.5807", -9223372036854775807},
        {"", {}},
        {"-", {}},
        {"1.2.3", {}},
        {"12a", {}},
        {".", {}},
    };
    for (const auto& c : cases) {
        const auto unicode = Currency::parse(QString::fromLatin1(c.text));
        const auto ascii = Currency::parse(std::string_view(c.text));
        // Comparing optionals lets a refusal match an empty expectation. The streamed text names
        // the failing case.
        EXPECT_EQ(unicode ? std::optional(unicode->units()) : std::nullopt, c.units) << c.text;
        EXPECT_EQ(ascii ? std::optional(ascii->units()) : std::nullopt, c.units) << c.text;
    }
    // Only ASCII digits are read, even from Unicode text, although an ideographic space is trimmed
    // like any other space.
    EXPECT_FALSE(Currency::parse(QStringLiteral("１２"))) << "full-width digits are not amounts";
    EXPECT_EQ(Currency::parse(QStringLiteral("\u30005\u3000")), Currency::fromYen(5))
        << "an ideographic space around a typed amount is trimmed";
}

// Rounded once, at the place asked for, from the digits as written.
TEST(CurrencyParse, RoundsToTheDecimalsAskedForOnce) {
    // Rounding happens once, half away from zero, at the requested place, using the digits as
    // written. "1234.56785" to 2 places becomes 1234.57, which is 12345700 units. More than four
    // places is treated as four, as the "12" to 6 case shows.
    const struct {
        const char* text;
        int decimals;
        std::optional<qint64> units;
    } cases[] = {
        {"0.00495", 2, 0}, // not 0.0050 first, then 0.01
        {"0.005", 2, 100},
        {"-0.005", 2, -100},
        {"-0.00499999", 2, 0},
        {"10.005", 2, 100100},
        {"1234.56785", 0, 12350000},
        {"1234.56785", 2, 12345700},
        {"1234.56785", 4, 12345679},
        {"199.5", 0, 2000000},
        {"-0.4", 0, 0},
        {"0.99995", 4, 10000},
        {"9,999,999,999.9999", 0, 100000000000000},
        {"9,999,999,999.9999", 4, 99999999999999},
        {"922337203685477.4999", 0, 9223372036854770000},
        {"922337203685477.5", 0, {}}, // rounds past the limit
        {"12", 6, 120000},            // more places than money has: four
        {"abc", 2, {}},
    };
    for (const auto& c : cases) {
        const auto amount = Currency::parse(QString::fromLatin1(c.text), c.decimals);
        EXPECT_EQ(amount ? std::optional(amount->units()) : std::nullopt, c.units)
            << c.text << " to " << c.decimals;
    }
}

// Limits are compared with the value as written, never a rounded one.
TEST(CurrencyParse, TextComparesExactlyWithAnAmount) {
    using O = std::strong_ordering;
    // 999900 units is 99.99, the rate used as the bound below.
    const Currency rateLimit = Currency::fromUnits(999900); // 99.99
    // The order comes from the exact written digits, so "99.99001" is greater although it would
    // round to 99.99. The order is empty for exponents, for empty text and for values outside the
    // range.
    const struct {
        const char* text;
        Currency amount;
        std::optional<O> order;
    } cases[] = {
        {"99.99", rateLimit, O::equal},
        {"99.990000", rateLimit, O::equal},
        {"99.99001", rateLimit, O::greater},
        {"99.98999999", rateLimit, O::less},
        {"100", rateLimit, O::greater},
        {"-0.00001", Currency(), O::less},
        {"0.00001", Currency(), O::greater},
        {"-0", Currency(), O::equal},
        {"-5.00001", Currency::fromYen(-5), O::less},
        {"-4.99999", Currency::fromYen(-5), O::greater},
        {"9,999,999,999.99999", Currency::fromYen(10000000000), O::less},
        {"1,000", Currency::fromYen(1000), O::equal},
        {"922337203685478", Currency::max(), std::nullopt}, // beyond money altogether
        {"1e3", Currency(), std::nullopt},
        {"", Currency(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::compareText(QString::fromLatin1(c.text), c.amount), c.order) << c.text;
}

// These are the two ends of the range: 9223372036854775807 units and, as toString later shows,
// -922337203685477.5808.
const Currency kMax = Currency::max();
const Currency kMin = Currency::min();
const Currency kOneUnit = Currency::fromUnits(1);

// This turns a refused result into an empty optional so it can be compared with the expected
// units.
std::optional<qint64> unitsOf(std::optional<Currency> c) {
    return c ? std::optional(c->units()) : std::nullopt;
}

TEST(CurrencyChecked, SumsAndProductsOnlyWhereTheyFit) {
    // Each result is an empty optional when the true value leaves the qint64 range. Negating kMin
    // has no positive counterpart, so "0 - min" is refused, while "min + max" gives -1 unit. Two
    // 400-trillion-yen amounts fit, but the third one passes the limit. fromDouble rounds half
    // away at the fourth place, so -0.00005 gives -1. It is exact to the yen at the limit and
    // refuses NaN and infinity.
    const struct {
        const char* what;
        std::optional<Currency> result;
        std::optional<qint64> units;
    } cases[] = {
        {"max + 1 unit", kMax.plus(kOneUnit), {}},
        {"max + 0", kMax.plus(Currency()), kMax.units()},
        {"min - 1 unit", kMin.minus(kOneUnit), {}},
        {"min + max", kMin.plus(kMax), -1},
        {"0 - min", Currency().minus(kMin), {}},
        {"max - (-1 unit)", kMax.minus(-kOneUnit), {}},
        {"922,337,203,685,477 x 10",
         Currency::fromYen(922337203685477).times(Currency::fromYen(10)),
         {}},
        {"922,337,203,685,477 x 1", Currency::fromYen(922337203685477).times(Currency::fromYen(1)),
         9223372036854770000},
        {"-922,337,203,685,477 x 10",
         Currency::fromYen(-922337203685477).times(Currency::fromYen(10)),
         {}},
        {"sum of three that only overflow together",
         Currency::sum({Currency::fromYen(400000000000000), Currency::fromYen(400000000000000),
                        Currency::fromYen(400000000000000)}),
         {}},
        {"sum that comes back within", Currency::sum({kMax, Currency::fromYen(-1)}),
         kMax.units() - 10000},
        {"whole yen at the limit", Currency::fromYenChecked(922337203685477), 9223372036854770000},
        {"whole yen past it", Currency::fromYenChecked(922337203685478), {}},
        {"whole yen far past it", Currency::fromYenChecked(std::numeric_limits<qint64>::min()), {}},
        {"1E20 from a double", Currency::fromDouble(1e20), {}},
        {"-1E20 from a double", Currency::fromDouble(-1e20), {}},
        {"infinity", Currency::fromDouble(std::numeric_limits<double>::infinity()), {}},
        {"not a number", Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), {}},
        {"12.3456", Currency::fromDouble(12.3456), 123456},
        {"-0.00005 rounds half away", Currency::fromDouble(-0.00005), -1},
        {"a large whole double", Currency::fromDouble(900000000000000.0), 9000000000000000000},
        // A database sum read as a double: exact to the yen at the limit, not off by fractions.
        {"the largest whole yen as a double", Currency::fromDouble(922337203685477.0),
         9223372036854770000},
        {"the largest half yen as a double", Currency::fromDouble(922337203685477.5),
         9223372036854775000},
        {"the most negative whole yen as a double", Currency::fromDouble(-922337203685477.0),
         -9223372036854770000},
        {"a yen past the limit as a double", Currency::fromDouble(922337203685478.0), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unitsOf(c.result), c.units) << c.what;

    // In place: refused steps leave the amount as it was.
    Currency sum = kMax;
    EXPECT_FALSE(sum.add(kOneUnit));
    EXPECT_EQ(sum, kMax);
    EXPECT_TRUE(sum.subtract(kOneUnit));
    EXPECT_EQ(sum.units(), kMax.units() - 1);
    Currency low = kMin;
    EXPECT_FALSE(low.subtract(kOneUnit));
    EXPECT_EQ(low, kMin);
}

TEST(CurrencyChecked, RoundingToYenAtTheLimitsDoesNotOverflow) {
    // kMax's units plus 5000 would pass the qint64 range, yet the yen total 922337203685478 still
    // fits. This case checks rounding at the very end of the range.
    EXPECT_EQ(kMax.roundedYen(), 922337203685478); // .5807 rounds up
    EXPECT_EQ(kMin.roundedYen(), -922337203685478);
    // Half a yen rounds away from zero, so -5000 units gives -1, while 4999 units is below the
    // half and gives 0.
    EXPECT_EQ(Currency::fromUnits(-5000).roundedYen(), -1);
    EXPECT_EQ(Currency::fromUnits(4999).roundedYen(), 0);
    EXPECT_EQ(kMax.toString(), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(kMin.toString(), QStringLiteral("-922337203685477.5808"));
}

TEST(CurrencyChecked, ValuesReadAsMoneyRefuseWhatDoesNotFit) {
    // checkedCurrency is empty for values that do not fit. Text that is not a number, and Null,
    // read as 0 rather than as empty.
    const struct {
        const char* what;
        Variant value;
        std::optional<qint64> units;
    } cases[] = {
        {"money", Variant::fromCurrency(kMax), kMax.units()},
        {"a double within", Variant::fromDouble(1234.5), 12345000},
        {"a double of 1E20", Variant::fromDouble(1e20), {}},
        {"a Long", Variant::fromLong(-7), -70000},
        {"text 1E20", Variant::fromString(QStringLiteral("1E20")), {}},
        {"text past the limit", Variant::fromString(QStringLiteral("922337203685478")), {}},
        {"text 1,234", Variant::fromString(QStringLiteral("1,234")), 12340000},
        {"text that is no number", Variant::fromString(QStringLiteral("abc")), 0},
        {"Null", Variant::null(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unitsOf(c.value.checkedCurrency()), c.units) << c.what;
        // The unchecked reading never wraps: what does not fit reads as 0.
        EXPECT_EQ(c.value.toCurrency().units(), c.units.value_or(0)) << c.what;
    }
}

} // namespace
} // namespace kvx
