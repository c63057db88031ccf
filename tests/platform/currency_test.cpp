// Amounts read from text: as typed in the windows (Unicode) and as a server writes them (ASCII),
// both by the same rules.
#include "values/currency.h"

#include <gtest/gtest.h>
#include <optional>

namespace kvx {
namespace {

TEST(CurrencyParse, UnicodeAndAsciiTextReadAlike) {
    const struct {
        const char* text;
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
        {"", {}},
        {"-", {}},
        {"1.2.3", {}},
        {"12a", {}},
        {".", {}},
    };
    for (const auto& c : cases) {
        const auto unicode = Currency::parse(QString::fromLatin1(c.text));
        const auto ascii = Currency::parse(std::string_view(c.text));
        EXPECT_EQ(unicode ? std::optional(unicode->units()) : std::nullopt, c.units) << c.text;
        EXPECT_EQ(ascii ? std::optional(ascii->units()) : std::nullopt, c.units) << c.text;
    }
    EXPECT_FALSE(Currency::parse(QStringLiteral("１２"))) << "full-width digits are not amounts";
    EXPECT_EQ(Currency::parse(QStringLiteral("\u30005\u3000")), Currency::fromYen(5))
        << "an ideographic space around a typed amount is trimmed";
}

} // namespace
} // namespace kvx
