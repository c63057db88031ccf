// The 宿泊税 master's rules without a window: the save checks of its rows, the starting data
// file (it parses, every row has its source, and no place has two taxes for one night and
// price), and malformed or overlapping lines of such a file told by line.
#include "billing/lodging_tax_places.h"
#include "masters/lodging_tax_rows.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

LodgingTaxRow row(const char* code, const char* from, const char* to, const char* lower,
                  const char* upper, const char* amount, const char* rate = "") {
    const auto text = [](const char* s) { return QString::fromUtf8(s); };
    return {text(code),
            text(code) + u"の宿泊税"_s,
            text(from),
            text(to),
            text(lower),
            text(upper),
            text(amount),
            text(rate),
            {}};
}

TEST(LodgingTaxRows, SaveChecksNameTheFirstFaultyRow) {
    const struct {
        const char* what;
        QList<LodgingTaxRow> rows;
        QString problem;
    } cases[] = {
        {"two periods and tiers that meet without overlapping",
         {row("京都市", "2018/10/01", "2026/02/28", "0", "20000", "200"),
          row("京都市", "2026/03/01", "", "0", "6000", "200"),
          row("京都市", "2026/03/01", "", "6000", "", "400"),
          row("倶知安町", "2019/11/01", "", "0", "", "", "2.5")},
         {}},
        {"a row without an authority is left out",
         {row("", "bad", "", "", "", ""), row("京都市", "2018/10/01", "", "0", "", "200")},
         {}},
        {"no first night",
         {row("京都市", "", "", "0", "", "200")},
         u"1行目：適用開始日が未入力か不正な値です。"_s},
        {"a last night before the first",
         {row("京都市", "2018/10/01", "", "0", "", "200"),
          row("京都市", "2026/03/01", "2026/02/28", "0", "", "200")},
         u"2行目：適用終了日が適用開始日より前です。"_s},
        {"an upper end not above the lower",
         {row("京都市", "2018/10/01", "", "6000", "6000", "200")},
         u"1行目：宿泊料金の上限は下限より大きい金額にしてください。"_s},
        {"both an amount and a rate",
         {row("京都市", "2018/10/01", "", "0", "", "200", "2")},
         u"1行目：税額と税率のどちらか一方を入力してください。"_s},
        {"neither",
         {row("京都市", "2018/10/01", "", "0", "", "")},
         u"1行目：税額と税率のどちらか一方を入力してください。"_s},
        {"a rate beyond 100",
         {row("倶知安町", "2018/10/01", "", "0", "", "", "101")},
         u"1行目：税率は0から100の値にしてください。"_s},
        {"tiers overlapping on a shared night",
         {row("京都市", "2018/10/01", "2026/03/01", "0", "20000", "200"),
          row("京都市", "2026/03/01", "", "6000", "", "400")},
         u"1行目と2行目：同じ地域で適用期間と宿泊料金の範囲が重なっています。"_s},
        {"the same tiers for two places is no overlap",
         {row("北海道", "2026/04/01", "", "0", "20000", "100"),
          row("洞爺湖町", "2026/04/01", "", "0", "20000", "200")},
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LodgingTaxSaveProblem(c.rows), c.problem) << c.what;
}

TEST(LodgingTaxRows, SaveReplacesRulesPlacesInForceAndTheDayUseSetting) {
    const QStringList sql = LodgingTaxSaveStatements(
        {row("京都市", "2026/03/01", "", "6000", "20000", "400"), row("", "", "", "", "", "")},
        {u"京都市"_s}, true);
    EXPECT_EQ(sql, (QStringList{u"DELETE FROM T_KVX_SYUKUZEI"_s,
                                u"INSERT INTO T_KVX_SYUKUZEI (CODE, NAME, FROMDATE, TODATE, LOWER, "
                                "UPPER, AMOUNT, RATE, CHILDFREE) VALUES ('京都市','京都市の宿泊税',"
                                "#2026/03/01#,NULL,6000,20000,400,NULL,0)"_s,
                                u"DELETE FROM T_KVX_SYUKUZEIUSE"_s,
                                u"INSERT INTO T_KVX_SYUKUZEIUSE (CODE) VALUES ('京都市')"_s,
                                u"DELETE FROM T_KVX_NYUTOZEISET"_s,
                                u"INSERT INTO T_KVX_NYUTOZEISET (HIGAERIMEN) VALUES (1)"_s}));
}

TEST(LodgingTaxPlaces, TheStartingFileParsesAndNoPlaceHasTwoTaxesAtOnce) {
    const QList<LodgingTaxRule> places = StartingLodgingTaxPlaces();
    ASSERT_FALSE(places.isEmpty());
    for (const ListedLodgingTax& row : StartingLodgingTaxList())
        EXPECT_TRUE(row.source.startsWith(u"https://"_s)) << row.line;
    QList<LodgingTaxRow> rows;
    QStringList codes;
    for (const LodgingTaxRule& rule : places) {
        rows.append(LodgingTaxRow::of(rule));
        if (!codes.contains(rule.code))
            codes.append(rule.code);
    }
    EXPECT_EQ(LodgingTaxSaveProblem(rows), QString());
    for (const char* code : {"東京都", "京都市", "北海道", "倶知安町", "洞爺湖町"})
        EXPECT_TRUE(codes.contains(QString::fromUtf8(code))) << code;
    // Kyoto changes on 2026-03-01: 15,000 pays 200 the night before and 400 from then on.
    const auto kyoto = [&](QDate night) {
        for (const LodgingTaxRule& rule : places) {
            if (rule.code == u"京都市"_s && rule.covers(night) &&
                rule.holds(Currency::fromYen(15000)))
                return rule.amount.value_or(Currency());
        }
        return Currency();
    };
    EXPECT_EQ(kyoto(QDate(2026, 2, 28)), Currency::fromYen(200));
    EXPECT_EQ(kyoto(QDate(2026, 3, 1)), Currency::fromYen(400));
}

TEST(LodgingTaxPlaces, MalformedLinesAreToldByLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"# comment\n\nA\tB\t2026/01/01\t\t0\t\t100\t\t0\thttps://a/\n", ""},
        {"A\tB\t2026/01/01\t\t0\t\t100\t\t0\t\nA\tB\n", "2行目: 列が10ではありません"},
        {"A\tB\t2026/01/01\t\t0\t\t100\t\t0", "1行目: 列が10ではありません"},
        {"A\tB\t2026/13/01\t\t0\t\t100\t\t0\t", "1行目: 適用期間が不正です"},
        {"A\tB\t2026/01/01\t2025/12/31\t0\t\t100\t\t0\t", "1行目: 適用期間が不正です"},
        {"A\tB\t2026/01/01\t\t500\t100\t100\t\t0\t", "1行目: 料金帯か税額が不正です"},
        {"A\tB\t2026/01/01\t\t0\t\t100\t2\t0\t", "1行目: 税額か税率のどちらか一方が要ります"},
        {"A\tB\t2026/01/01\t\t0\t\t100\t\t2\t", "1行目: 子供免除は0か1です"},
        {"A\tB\t2026/01/01\t\t0\t\t\t150\t0\t", "1行目: 税率が0%から100%の範囲にありません。"},
        {"A\tB\t2026/01/01\t\t0\t5000\t100\t\t0\t\n# c\nA\tB\t2026/06/01\t\t4999\t\t200\t\t0\t",
         "1行目と3行目：同じ地域で適用期間と宿泊料金の範囲が重なっています。"},
    };
    for (const auto& c : cases) {
        QString error;
        const auto rules = ParseLodgingTaxPlaces(QString::fromUtf8(c.text), error);
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
        EXPECT_EQ(rules.has_value(), error.isEmpty());
    }
}

} // namespace
} // namespace kvx
