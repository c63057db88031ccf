// The sales summary and the daily sales report on real database files: the whole cell list
// of each printout, so every label, subtotal, blank and tax rule is checked at once.
#include "reports/bill_sums.h"
#include "reports/daily_sales.h"
#include "reports/fixtures/report_fixture.h"
#include "reports/report_settings.h"
#include "reports/sales_summary.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/text_helpers.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::ReportFixture;

QString sheetText(const ReportSheet& sheet) {
    return cellsAsText(sheet.cells) + QStringLiteral("frame\t") + sheet.framedRange + u'\n';
}

// "A4 x|B4 y" → the cellsAsText form, so expected sheets read as one line per report line.
QString lines(std::initializer_list<const char*> rows) {
    QString text;
    for (const char* row : rows) {
        for (const QString& cell : QString::fromUtf8(row).split(u'|'))
            text += cell.section(u' ', 0, 0) + u'\t' + cell.section(u' ', 1) + u'\n';
    }
    return text;
}

TEST(BillSumsTest, ClassesAndTaxFlagsGoToTheirSums) {
    BillSums sums;
    EXPECT_TRUE(sums.add(u"1", 0, Currency::fromYen(10000)));
    EXPECT_TRUE(sums.add(u"2", 1, Currency::fromYen(500)));
    EXPECT_TRUE(sums.add(u"3", 0, Currency::fromYen(1000))); // an advance is never taxed
    EXPECT_TRUE(sums.add(u"4", 1, Currency::fromYen(3000)));
    EXPECT_TRUE(sums.add(u"4", 0, Currency::fromYen(2000)));
    EXPECT_TRUE(sums.add(u"9", 0, Currency::fromYen(7)));
    EXPECT_EQ(sums.taxable, Currency::fromYen(10000));
    EXPECT_EQ(sums.nonTaxable, Currency::fromYen(500));
    EXPECT_EQ(sums.advances, Currency::fromYen(1000));
    EXPECT_EQ(sums.couponsNonTaxable, Currency::fromYen(-3000));
    EXPECT_EQ(sums.couponsTaxable, Currency::fromYen(-2000));
    EXPECT_EQ(sums.charges(), Currency::fromYen(11500));
}

TEST(BillSumsTest, TaxIsCutToWholeYen) {
    struct Case {
        qint64 amount;
        double rate;
        qint64 tax;
    };
    for (const Case& c :
         {Case{10080, 8, 806}, Case{1234, 5, 61}, Case{12345, 8, 987}, Case{12345, 0, 0},
          Case{0, 10, 0}, Case{9, 10, 0}, Case{999, 10, 99}, Case{-12399, 10, -1239}}) {
        EXPECT_EQ(TaxAtRate(Currency::fromYen(c.amount), c.rate), Currency::fromYen(c.tax))
            << c.amount << " at " << c.rate;
    }
    EXPECT_EQ(lineAmount(Currency::fromYen(150), 2), Currency::fromYen(300));
}

TEST(BillSumsTest, ReducedRatePartIsTaxedOnItsOwn) {
    BillSums sums;
    EXPECT_TRUE(sums.add(u"1", 0, Currency::fromYen(20000), false));
    EXPECT_TRUE(sums.add(u"2", 0, Currency::fromYen(1080), true));
    // Marked reduced but not taxable use: never in the reduced part.
    EXPECT_TRUE(sums.add(u"2", 1, Currency::fromYen(500), true));
    EXPECT_TRUE(sums.add(u"3", 0, Currency::fromYen(700), true));
    EXPECT_EQ(sums.taxable, Currency::fromYen(21080));
    EXPECT_EQ(sums.taxableReduced, Currency::fromYen(1080));

    struct Case {
        qint64 taxable;
        qint64 reduced;
        qint64 tax;
    };
    const TaxRates rates{10, 8};
    for (const Case& c : {Case{21080, 1080, 2086}, Case{1998, 999, 178}, Case{1080, 1080, 86},
                          Case{12345, 0, 1234}, Case{0, 0, 0}}) {
        EXPECT_EQ(TaxByRates(Currency::fromYen(c.taxable), Currency::fromYen(c.reduced), rates),
                  Currency::fromYen(c.tax))
            << c.taxable << " of which " << c.reduced << " reduced";
    }
}

TEST(SalesPeriodTest, TextsAreCheckedInOrder) {
    struct Case {
        const char* start;
        const char* end;
        const char* result; // "yyyy/mm/dd-yyyy/mm/dd" of the period, or the message
    };
    const Case cases[] = {
        {"2024/03", "2024/04", "2024/03/01-2024/05/01"},
        {"2024/4", "2024/04", "2024/04/01-2024/05/01"},
        {"2024-12", "2025年1月", "2024/12/01-2025/02/01"},
        {"2024/04/15", "2024/04/01", "2024/04/01-2024/05/01"},
        {"", "2024/04", "開始年月が不正か未入力です。"},
        {"2024/13", "2024/04", "開始年月が不正か未入力です。"},
        {"2024/03", "三月", "終了年月が不正か未入力です。"},
        {"2024/03", "", "終了年月が不正か未入力です。"},
        {"2024/05", "2024/04", "開始年月に終了年月よりも先の値が設定されました。"},
    };
    for (const Case& c : cases) {
        const auto period =
            salesPeriodFromTexts(QString::fromUtf8(c.start), QString::fromUtf8(c.end));
        const QString result =
            std::holds_alternative<QString>(period)
                ? std::get<QString>(period)
                : std::get<SalesPeriod>(period).start.toString(QStringLiteral("yyyy/MM/dd")) +
                      u'-' +
                      std::get<SalesPeriod>(period).endExclusive.toString(
                          QStringLiteral("yyyy/MM/dd"));
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.start << " " << c.end;
    }
}

class SalesSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs);
        inn.addGuest(u"000002"_qs, u"佐藤"_qs, u"花子"_qs);
        inn.addGuest(u"000003"_qs, u"鈴木"_qs, u"一郎"_qs);
        inn.addGuest(u"000004"_qs, u"田中"_qs, u"次郎"_qs);
        // Checked in before the range, out inside it.
        stay(u"000001"_qs, u"2024/02/28"_qs, u"2024/03/02"_qs, {{"1", "000001", 10000, 2}});
        // Last day of March: use, an advance marked taxable, a coupon, a non-taxable item.
        stay(u"000002"_qs, u"2024/03/31"_qs, u"2024/04/01"_qs,
             {{"1", "000001", 12345, 1},
              {"3", "000001", 1000, 1},
              {"4", "000001", 5000, 1},
              {"2", "000002", 500, 1}});
        // Same day; two receipts, each taxed on its own as its receipt prints it.
        stay(u"000003"_qs, u"2024/03/31"_qs, u"2024/04/02"_qs,
             {{"1", "000001", 999, 1, 1}, {"2", "000001", 999, 1, 2}});
        // First day of April.
        stay(u"000004"_qs, u"2024/04/01"_qs, u"2024/04/03"_qs, {{"1", "000001", 8000, 1}});
        // Outside the range, or without lines: never listed.
        stay(u"000001"_qs, u"2024/04/29"_qs, u"2024/05/01"_qs, {{"1", "000001", 7000, 1}});
        stay(u"000002"_qs, u"2024/02/27"_qs, u"2024/02/29"_qs, {{"1", "000001", 3000, 1}});
        stay(u"000004"_qs, u"2024/04/10"_qs, u"2024/04/11"_qs, {});
    }

    struct Line {
        const char* kbn;
        const char* item;
        qint64 price;
        double quantity;
        int receipt = 1;
    };
    void stay(const QString& id, const QString& in, const QString& out,
              std::initializer_list<Line> charges) {
        inn.addStay(id, in, out);
        for (const Line& l : charges) {
            inn.addLine(id, in, out, QString::fromUtf8(l.kbn), QString::fromUtf8(l.item), l.price,
                        l.quantity, l.receipt);
        }
    }
    QString summary(const char* from, const char* to) {
        const auto period = salesPeriodFromTexts(QString::fromUtf8(from), QString::fromUtf8(to));
        const auto rate = ReadTaxRates();
        const auto stays =
            readSalesStays(std::get<SalesPeriod>(period), rate.value_or(TaxRates{-1, -1}));
        EXPECT_TRUE(rate && stays);
        return sheetText(salesSummarySheet(std::get<SalesPeriod>(period), stays.value()).value());
    }

    ReportFixture inn{10};
};

TEST_F(SalesSummaryTest, DaysAndMonthsGetTheirSubtotalsAndTheBillsFigures) {
    EXPECT_EQ(
        summary("2024/03", "2024/04"),
        lines({"B2 2024年03月 ～ 2024年04月", "A4 2024/02/28|B4 山田太郎|C4 20000|D4 2000|E4 22000",
               "B5 （日小計）|C5 20000|D5 2000|E5 22000", "B6 （月小計）|C6 20000|D6 2000|E6 22000",
               // 12,345 + 1,000 + 500; the tax only on the 12,345 of lodging
               "A7 2024/03/31|B7 佐藤花子|C7 13845|D7 1234|E7 15079",
               // 99 + 99 from two receipts, not 199 from their sum
               "B8 鈴木一郎|C8 1998|D8 198|E8 2196", "B9 （日小計）|C9 15843|D9 1432|E9 17275",
               "B10 （月小計）|C10 15843|D10 1432|E10 17275",
               "A11 2024/04/01|B11 田中次郎|C11 8000|D11 800|E11 8800",
               "B12 （日小計）|C12 8000|D12 800|E12 8800",
               "B13 （月小計）|C13 8000|D13 800|E13 8800",
               "B14 （総合計）|C14 43843|D14 4232|E14 48075", "frame A4:E14"}));
}

TEST_F(SalesSummaryTest, OneMonthAtRateZeroTotalsAsItsMonth) {
    inn.setTaxRate(0);
    EXPECT_EQ(
        summary("2024/05", "2024/05"),
        lines({"B2 2024年05月 ～ 2024年05月", "A4 2024/04/29|B4 山田太郎|C4 7000|D4 0|E4 7000",
               "B5 （日小計）|C5 7000|D5 0|E5 7000", "B6 （月小計）|C6 7000|D6 0|E6 7000",
               "B7 （総合計）|C7 7000|D7 0|E7 7000", "frame A4:E7"}));
    const auto empty = readSalesStays({QDate(2023, 1, 1), QDate(2023, 2, 1)}, {10, 8});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(SalesSummaryTest, ReducedRateSweetsAreTaxedPerRateOnEachReceipt) {
    stay(u"000001"_qs, u"2024/06/01"_qs, u"2024/06/02"_qs,
         {{"1", "000001", 20000, 1}, {"2", "000003", 1080, 1}});
    // Receipt 1: 99 + 79 (not 179 from their sum cut once); receipt 2: 86.
    stay(u"000002"_qs, u"2024/06/01"_qs, u"2024/06/03"_qs,
         {{"1", "000001", 999, 1, 1}, {"2", "000003", 999, 1, 1}, {"2", "000003", 1080, 1, 2}});
    EXPECT_EQ(
        summary("2024/06", "2024/06"),
        lines({"B2 2024年06月 ～ 2024年06月", "A4 2024/06/01|B4 山田太郎|C4 21080|D4 2086|E4 23166",
               "B5 佐藤花子|C5 3078|D5 264|E5 3342", "B6 （日小計）|C6 24158|D6 2350|E6 26508",
               "B7 （月小計）|C7 24158|D7 2350|E7 26508", "B8 （総合計）|C8 24158|D8 2350|E8 26508",
               "frame A4:E8"}));
}

TEST(DailySalesDateTest, OnlyADateIsAccepted) {
    EXPECT_EQ(std::get<QDate>(dailyDateFromText(u"2024/03/16"_qs)), QDate(2024, 3, 16));
    EXPECT_EQ(std::get<QDate>(dailyDateFromText(u" 2024-3-6 "_qs)), QDate(2024, 3, 6));
    for (const QString& bad : {u""_qs, u"2024/02/30"_qs, u"あした"_qs, u"2024/03"_qs})
        EXPECT_EQ(std::get<QString>(dailyDateFromText(bad)), u"日付指定が不正か未入力です。"_qs)
            << bad.toStdString();
}

class DailySalesTest : public ::testing::Test {
protected:
    QString daily(const char* date) {
        const QDate day = QDate::fromString(QString::fromUtf8(date), u"yyyy/MM/dd"_qs);
        const auto lines = readDailyLines(day);
        const auto rate = ReadTaxRates();
        EXPECT_TRUE(lines && rate);
        return sheetText(
            dailySalesSheet(day, lines.value(), rate.value_or(TaxRates{-1, -1})).value());
    }

    ReportFixture inn{8};
};

TEST_F(DailySalesTest, LodgingAndPaymentsOnlyHaveNoTaxLine) {
    inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs);
    inn.addStay(u"000001"_qs, u"2024/03/16"_qs, u"2024/03/17"_qs);
    inn.addLine(u"000001"_qs, u"2024/03/16"_qs, u"2024/03/17"_qs, u"1"_qs, u"000002"_qs, 10000, 1);
    inn.addLine(u"000001"_qs, u"2024/03/16"_qs, u"2024/03/17"_qs, u"4"_qs, u"000001"_qs, 3000, 1);
    EXPECT_EQ(daily("2024/03/17"),
              lines({"D2 2024/03/17", "A4 ＊＊＊ 宿泊項目 ＊＊＊",
                     "A5 素泊り（非課税）|B5 1|C5 10000|D5 10000",
                     "A6 　＊＊＊ 宿泊項目 小計 ＊＊＊|D6 10000", "A7 ＊＊＊ 入金項目 ＊＊＊",
                     "A8 クーポン|B8 1|C8 3000", "A9 　＊＊＊入金項目 小計　＊＊＊",
                     "A10 ＊＊＊日次合計＊＊＊|D10 10000|E10 3000", "frame A3:E10"}));
}

TEST_F(DailySalesTest, TaxIsOnTheTaxableUseOnlyAndOtherDaysAddNothing) {
    inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs);
    inn.addGuest(u"000002"_qs, u"佐藤"_qs, u"花子"_qs);
    const QString in = u"2024/03/15"_qs, out = u"2024/03/16"_qs;
    inn.addStay(u"000001"_qs, in, out);
    inn.addLine(u"000001"_qs, in, out, u"1"_qs, u"000001"_qs, 12000, 1);
    inn.addLine(u"000001"_qs, in, out, u"2"_qs, u"000002"_qs, 150, 2);
    inn.addLine(u"000001"_qs, in, out, u"2"_qs, u"000001"_qs, 345, 1);
    inn.addLine(u"000001"_qs, in, out, u"3"_qs, u"000001"_qs, 1000, 1);
    // Checking in on the day, or out on another: nothing of it is the day's.
    inn.addStay(u"000002"_qs, out, u"2024/03/18"_qs);
    inn.addLine(u"000002"_qs, out, u"2024/03/18"_qs, u"1"_qs, u"000001"_qs, 50000, 1);
    // 12,345 taxable at 8 %: 98,760 → 98,700 → 987.
    EXPECT_EQ(daily("2024/03/16"),
              lines({"D2 2024/03/16", "A4 ＊＊＊ 宿泊項目 ＊＊＊", "A5 宿泊|B5 1|C5 12000|D5 12000",
                     "A6 　＊＊＊ 宿泊項目 小計 ＊＊＊|D6 12000", "A7 ＊＊＊ 飲食項目 ＊＊＊",
                     "A8 ビール|B8 1|C8 345|D8 345", "A9 お土産（非課税）|B9 2|C9 150|D9 300",
                     "A10 　＊＊＊ 飲食項目 小計 ＊＊＊|D10 645",
                     "A11 ＊＊＊ 非課税（立替等）項目 ＊＊＊", "A12 立替金|B12 1|C12 1000|D12 1000",
                     "A13 　＊＊＊非課税（立替等）項目 小計　＊＊＊|D13 1000",
                     "A14 　＊＊＊ 消費税計　＊＊＊|D14 987",
                     "A15 ＊＊＊日次合計＊＊＊|D15 14632|E15 0", "frame A3:E15"}));
    const auto none = readDailyLines(QDate(2024, 3, 17));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(DailySalesTest, ReducedRateSweetsAreTaxedAtTheirRate) {
    inn.setTaxRate(10);
    inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs);
    const QString in = u"2024/03/15"_qs, out = u"2024/03/16"_qs;
    inn.addStay(u"000001"_qs, in, out);
    inn.addLine(u"000001"_qs, in, out, u"1"_qs, u"000001"_qs, 20000, 1);
    inn.addLine(u"000001"_qs, in, out, u"2"_qs, u"000003"_qs, 1080, 1);
    // 20,000 at 10 % and 1,080 at 8 %: 2,000 + 86.
    EXPECT_EQ(
        daily("2024/03/16"),
        lines({"D2 2024/03/16", "A4 ＊＊＊ 宿泊項目 ＊＊＊", "A5 宿泊|B5 1|C5 20000|D5 20000",
               "A6 　＊＊＊ 宿泊項目 小計 ＊＊＊|D6 20000", "A7 ＊＊＊ 飲食項目 ＊＊＊",
               "A8 お土産菓子|B8 1|C8 1080|D8 1080", "A9 　＊＊＊飲食項目 小計　＊＊＊|D9 1080",
               "A10 　＊＊＊ 消費税計　＊＊＊|D10 2086", "A11 ＊＊＊日次合計＊＊＊|D11 23166|E11 0",
               "frame A3:E11"}));
}

TEST_F(DailySalesTest, LineOfAnItemGoneFromTheMasterStaysInEverySum) {
    inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs);
    const QString in = u"2024/03/15"_qs, out = u"2024/03/16"_qs;
    inn.addStay(u"000001"_qs, in, out);
    inn.addLine(u"000001"_qs, in, out, u"1"_qs, u"000001"_qs, 12000, 1);
    inn.addLine(u"000001"_qs, in, out, u"2"_qs, u"000001"_qs, 345, 1);
    inn.addLine(u"000001"_qs, in, out, u"2"_qs, u"000002"_qs, 150, 2);
    // The drinks' 000001 goes; the lodging item of the same number stays.
    ASSERT_TRUE(inn.db().exec(u"DELETE FROM T_KVX_KOMOKU WHERE KBN = '2' AND ID = '000001'"_qs));
    // Named as the receipt names it and taxed as the receipt taxes it: 12,345 at 8 % → 987.
    EXPECT_EQ(
        daily("2024/03/16"),
        lines({"D2 2024/03/16", "A4 ＊＊＊ 宿泊項目 ＊＊＊", "A5 宿泊|B5 1|C5 12000|D5 12000",
               "A6 　＊＊＊ 宿泊項目 小計 ＊＊＊|D6 12000", "A7 ＊＊＊ 飲食項目 ＊＊＊",
               "A8 項目000001|B8 1|C8 345|D8 345", "A9 お土産（非課税）|B9 2|C9 150|D9 300",
               "A10 　＊＊＊飲食項目 小計　＊＊＊|D10 645", "A11 　＊＊＊ 消費税計　＊＊＊|D11 987",
               "A12 ＊＊＊日次合計＊＊＊|D12 13632|E12 0", "frame A3:E12"}));
}

} // namespace
} // namespace kvx
