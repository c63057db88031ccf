// The figures tie out to the books: March's revenue by night, day use included, equals the
// ご利用金額 the sales summary lists for the stays lying wholly in March — a receipt issued and
// one still open, a coupon (no revenue), a fractional quantity, a day use — while a stay
// leaving on 1 March, whose nights are February's, counts in neither.
#include "reports/sales_summary.h"
#include "stats/year_figures.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(SalesTie, MonthRevenueEqualsTheSalesSummaryOfItsStays) {
    test::TestDatabase db;
    const char16_t* const stays[] = {
        u"('000001', #2026/03/03#, 2, #2026/03/05#, 2, 1)",
        u"('000002', #2026/03/10#, 0, #2026/03/10#, 3, 0)",
        u"('000003', #2026/03/29#, 2, #2026/03/31#, 1, 0)",
        u"('000004', #2026/02/27#, 2, #2026/03/01#, 2, 0)",
    };
    for (const char16_t* values : stays) {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, "
                                           "CKODATE, NINZU1, NINZU2) VALUES ") +
                            QString::fromUtf16(values)));
    }
    // ID, check-in, check-out, class, price, quantity, receipt, issued.
    const char16_t* const lines[] = {
        u"('000001', #2026/03/03#, #2026/03/05#, '1', 1, '000001', 18000, 5, 1, #2026/03/05#)",
        u"('000001', #2026/03/03#, #2026/03/05#, '2', 2, '000002', 650, 3, 1, #2026/03/05#)",
        u"('000001', #2026/03/03#, #2026/03/05#, '2', 3, '000002', 1234, 1.5, 2, NULL)",
        u"('000001', #2026/03/03#, #2026/03/05#, '3', 4, '000003', 2000, 1, 2, NULL)",
        u"('000001', #2026/03/03#, #2026/03/05#, '4', 5, '000004', -10000, 1, 1, #2026/03/05#)",
        u"('000002', #2026/03/10#, #2026/03/10#, '1', 1, '000001', 4000, 3, 1, NULL)",
        u"('000002', #2026/03/10#, #2026/03/10#, '2', 2, '000002', 1800, 3, 1, NULL)",
        u"('000003', #2026/03/29#, #2026/03/31#, '1', 1, '000001', 9999, 2, 1, NULL)",
        u"('000004', #2026/02/27#, #2026/03/01#, '1', 1, '000001', 15000, 4, 1, NULL)",
    };
    for (const char16_t* values : lines) {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, "
                                           "LNO, KAMOKU, TANKA, SURYO, RYOSYUNO, RYOSYUDT) "
                                           "VALUES ") +
                            QString::fromUtf16(values)));
    }
    const std::optional<QList<MonthFigures>> months = ReadMonthFigures(QDate(2026, 3, 1), 1);
    ASSERT_TRUE(months);
    const std::optional<QList<SalesStay>> sales =
        readSalesStays({QDate(2026, 3, 1), QDate(2026, 4, 1)});
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->size(), 4);
    Currency listed;
    for (const SalesStay& stay : *sales) {
        if (stay.checkIn >= QDate(2026, 3, 1))
            listed += stay.bills.charges;
    }
    const MonthFigures& march = months->first();
    EXPECT_EQ((march.revenue() + march.dayUseRevenue).units(), listed.units());
    // 90,000 + 19,998 of lodging; 1,950 + 1,851 of food; 2,000 advanced; day use 17,400.
    EXPECT_EQ(listed, Currency::fromYen(90000 + 19998 + 1950 + 1851 + 2000 + 12000 + 5400));
}

} // namespace
} // namespace kvx
