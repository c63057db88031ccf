// Byte lengths in code page 932, money cut to hundreds and cell names, as tables.
#include "zulcom/text_helpers.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(AnsiByteLength, CountsBytesOfCodePage932) {
    const struct {
        const char16_t* text;
        qint32 bytes;
    } cases[] = {
        {u"", 0},       {u"ｱｲｳ", 3}, // half-width katakana
        {u"アイウ", 6},              // the same in full width
        {u"A1", 2},     {u"山田 太郎", 9},
        {u"髙①～", 6},  // in code page 932, outside JIS X 0208
        {u"〜−", 4},    // best-fit forms
        {u"𠮷野家", 5}, // a character outside the code page counts as its "?"
        {u"é", 1},      {u"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ", 30}, // fifteen full-width characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiByteLength(QString::fromUtf16(c.text)), c.bytes)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(FloorToHundred, RoundsToYenThenCutsTowardsZero) {
    const struct {
        const char* amount;
        qint64 yen;
    } cases[] = {
        {"0", 0},
        {"99", 0},
        {"100", 100},
        {"199.5", 200},
        {"1000050", 1000000},
        {"12399", 12300},
        {"12399.6", 12400},
        {"12399.4999", 12300},
        {"-12399", -12300},
        {"-99", 0},
        {"-12399.6", -12400},
        {"0.5", 0},
        {"99.5", 100},
    };
    for (const auto& c : cases) {
        const std::optional<Currency> amount = Currency::parse(QString::fromLatin1(c.amount));
        ASSERT_TRUE(amount) << c.amount;
        EXPECT_EQ(FloorToHundred(*amount), Currency::fromYen(c.yen)) << c.amount;
    }
}

TEST(CellAddress, NamesColumnsByLetter) {
    const struct {
        int column, row;
        const char* address;
    } cases[] = {{1, 1, "A1"}, {3, 12, "C12"}, {26, 100, "Z100"}, {27, 1, "[1"}};
    for (const auto& c : cases)
        EXPECT_EQ(CellAddress(c.column, c.row), QString::fromLatin1(c.address));
}

} // namespace
} // namespace kvx
