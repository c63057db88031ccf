// What a spreadsheet application would run as a formula is kept as text; numbers stay numbers.
#include "zulcom/csv_text.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// A leading =, +, -, @, tab or carriage return, in ASCII or full width, gets an apostrophe in
// front so the cell opens as text. A minus is spared only when the rest reads as a plain number:
// digits with optional comma groups of three and a decimal part, so "-500" stays, while "-500.",
// "-1,23" and "-1e3" are prefixed. A leading space or an existing apostrophe leaves the text
// alone.
TEST(CsvSafeText, KeepsFormulasAsTextAndNumbersAsNumbers) {
    const struct {
        const char16_t* text;
        const char16_t* safe;
    } cases[] = {
        {u"=HYPERLINK(\"http://x\",\"y\")", u"'=HYPERLINK(\"http://x\",\"y\")"},
        {u"+81-3-1234-5678", u"'+81-3-1234-5678"},
        {u"-1+1", u"'-1+1"},
        {u"-2+3+cmd|' /C calc'!A0", u"'-2+3+cmd|' /C calc'!A0"},
        {u"@SUM(A1)", u"'@SUM(A1)"},
        {u"\t=1+1", u"'\t=1+1"},
        {u"\r=1+1", u"'\r=1+1"},
        {u"＝ＳＵＭ（Ａ１）", u"'＝ＳＵＭ（Ａ１）"},
        {u"＋１", u"'＋１"},
        {u"－１＋１", u"'－１＋１"},
        {u"＠ｘ", u"'＠ｘ"},
        {u"-", u"'-"},
        {u"-500.", u"'-500."},
        {u"-1,23", u"'-1,23"},
        {u"-1e3", u"'-1e3"},
        // Plain numbers run nothing and stay numbers.
        {u"-500", u"-500"},
        {u"-1,234,567", u"-1,234,567"},
        {u"-12.5", u"-12.5"},
        {u"1,000", u"1,000"},
        // Anything else is left alone.
        {u"", u""},
        {u"山田太郎", u"山田太郎"},
        {u"a=b", u"a=b"},
        {u" =1", u" =1"},
        {u"'=1", u"'=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvSafeText(QString::fromUtf16(c.text)), QString::fromUtf16(c.safe))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(CsvFileBytes, QuotesEveryFieldOnCrlfLinesAfterTheByteOrderMark) {
    // Three rows: a header, a formula with quotes, and a field holding a comma and a newline next
    // to an empty field.
    const QByteArray bytes = CsvFileBytes(
        {{u"宛名"_qs, u"合計"_qs}, {u"=A1 \"x\""_qs, u"-500"_qs}, {u"a,b\nc"_qs, QString()}});
    // Expected: UTF-8 byte order mark, every field quoted (even the empty one), inner quotes
    // doubled, the formula prefixed, the embedded newline kept raw inside its quotes, and each row
    // ended by CRLF.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF\"宛名\",\"合計\"\r\n"
                                "\"'=A1 \"\"x\"\"\",\"-500\"\r\n"
                                "\"a,b\nc\",\"\"\r\n"));
}

} // namespace
} // namespace kvx
