// The bill as a pure computation: tables of lines and settings, no database. Sums by class,
// the service charge taxed at the standard rate, each rate's tax cut on its own, bath tax by
// band and per person, coupons and advances, and figures beyond money refused.
#include "billing/bill.h"

#include <QDate>
#include <gtest/gtest.h>

namespace kvx {
namespace {

Currency yen(qint64 value) {
    return Currency::fromYen(value);
}

// Class, price, quantity; taxable unless marked: 'n' non-taxable, 'r' reduced, 'c' child.
struct L {
    int itemClass;
    qint64 price;
    qint64 quantity = 1;
    char mark = ' ';
};

BillInput input(std::initializer_list<L> lines, qint64 usageClass = -1, qint64 adults = 2,
                qint64 children = 0, qint64 nights = 1) {
    BillInput in;
    for (const L& l : lines) {
        in.lines.append({ItemClass(l.itemClass),
                         QString(),
                         QString(),
                         yen(l.price),
                         yen(l.quantity),
                         yen(l.price * l.quantity),
                         l.mark == 'n',
                         l.mark == 'c',
                         l.mark == 'r',
                         QString(),
                         0,
                         {}});
    }
    in.usageClass = usageClass;
    in.adults = adults;
    in.children = children;
    in.nights = nights;
    return in;
}

BillRules rules(qint64 tax, qint64 service = 0) {
    BillRules r;
    r.taxRate = yen(tax);
    r.serviceRate = yen(service);
    r.bands = {{yen(0), yen(5999), yen(75)}, {yen(6000), yen(99999), yen(150)}};
    r.perPerson = {yen(0), yen(150), yen(75), yen(0)};
    return r;
}

TEST(Bill, SumsServiceTaxAndTotal) {
    struct Case {
        const char* what;
        BillInput in;
        BillRules rules;
        qint64 T, N, A, CT, CN, service, tax, grand;
    };
    const Case cases[] = {
        {"8 % of 10,080, cut to 806", input({{1, 10080}}), rules(8), 10080, 0, 0, 0, 0, 0, 806,
         10886},
        {"5 % of 1,234, the fraction cut", input({{2, 1234}}), rules(5), 1234, 0, 0, 0, 0, 0, 61,
         1295},
        // The stay: service 3,360 is taxed with T, 3,696 not 3,360.
        {"service taxed at the standard rate", input({{1, 33600}}), rules(10, 10), 33600, 0, 0, 0,
         0, 3360, 3696, 40656},
        {"service on T + N, taxed alone where N is not", input({{1, 10000}, {2, 2345, 1, 'n'}}),
         rules(10, 10), 10000, 2345, 0, 0, 0, 1234, 1123, 14702},
        {"rate 0: service untaxed, nothing taxed", input({{1, 10000}, {2, 2345, 1, 'n'}}),
         rules(0, 10), 10000, 2345, 0, 0, 0, 1234, 0, 13579},
        {"advances and coupons outside every base",
         input({{1, 20000}, {3, 500}, {4, 3000, 1, 'n'}, {4, 2000}}), rules(10, 10), 20000, 0, 500,
         -2000, -3000, 2000, 2200, 19700},
        {"a discount line lowers the base", input({{1, 20000}, {1, -2000}}), rules(10), 18000, 0, 0,
         0, 0, 0, 1800, 19800},
        {"no lines", input({}), rules(10, 10), 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Bill> bill = ComputeBill(c.in, c.rules);
        ASSERT_TRUE(bill);
        EXPECT_EQ(bill->taxable, yen(c.T));
        EXPECT_EQ(bill->nonTaxable, yen(c.N));
        EXPECT_EQ(bill->advances, yen(c.A));
        EXPECT_EQ(bill->couponsTaxable, yen(c.CT));
        EXPECT_EQ(bill->couponsNonTaxable, yen(c.CN));
        EXPECT_EQ(bill->service, yen(c.service));
        EXPECT_EQ(bill->tax, yen(c.tax));
        EXPECT_EQ(bill->grandTotal, yen(c.grand));
        EXPECT_EQ(bill->charges(), yen(c.T + c.N + c.A));
    }
}

TEST(Bill, EachRateIsTaxedAndCutOnItsOwnWithTheServiceInTheStandardBlock) {
    struct Case {
        const char* what;
        BillInput in;
        qint64 service, standardBase, taxStandard, reducedBase, taxReduced;
    };
    const Case cases[] = {
        {"20,000 at 10 %, 1,080 at 8 %", input({{1, 20000}, {2, 1080, 1, 'r'}}), 0, 20000, 2000,
         1080, 86},
        {"999 and 999: 99 + 79, not 179 cut once", input({{1, 999}, {2, 999, 1, 'r'}}), 0, 999, 99,
         999, 79},
        {"reduced alone", input({{2, 1080, 1, 'r'}}), 0, 0, 0, 1080, 86},
        // Marked reduced but non-taxable, or an advance: never at the reduced rate.
        {"reduced mark on non-taxable use and advances", input({{2, 500, 1, 'n'}, {3, 700}}), 0, 0,
         0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bill bill = ComputeBill(c.in, rules(10)).value();
        EXPECT_EQ(bill.standardBase, yen(c.standardBase));
        EXPECT_EQ(bill.taxStandard, yen(c.taxStandard));
        EXPECT_EQ(bill.taxableReduced, yen(c.reducedBase));
        EXPECT_EQ(bill.taxReduced, yen(c.taxReduced));
        EXPECT_EQ(bill.tax, yen(c.taxStandard + c.taxReduced));
    }
    // With a service charge of 10 %: 2,108 on 21,080 joins the 20,000 at 10 %.
    const Bill bill = ComputeBill(input({{1, 20000}, {2, 1080, 1, 'r'}}), rules(10, 10)).value();
    EXPECT_EQ(bill.service, yen(2108));
    EXPECT_EQ(bill.standardBase, yen(22108));
    EXPECT_EQ(bill.taxStandard, yen(2210));
    EXPECT_EQ(bill.taxReduced, yen(86));
    EXPECT_EQ(bill.grandTotal, yen(20000 + 1080 + 2108 + 2210 + 86));
}

TEST(Bill, BathTaxByBandAndPerPerson) {
    struct Case {
        const char* what;
        BillInput in;
        int persons, per;
        qint64 bath;
        qsizetype entries;
    };
    const Case cases[] = {
        {"bands: 2 × 8,000 in band 1, 3,000 in band 0, 150,000 in none",
         input({{1, 8000, 2}, {1, 3000}, {1, 150000}}, 0), 0, 0, 2 * 150 + 75, 2},
        {"a child's lodging left out when only adults bear it",
         input({{1, 8000, 2}, {1, 8000, 1, 'c'}}, 0), 0, 0, 300, 1},
        {"children bear it: the child's line counts", input({{1, 8000, 2}, {1, 8000, 1, 'c'}}, 0),
         1, 0, 450, 1},
        {"food lines are no lodging", input({{2, 8000}}, 0), 0, 0, 0, 0},
        {"per person: two adults, two nights", input({{1, 15000}}, 1, 2, 1, 2), 0, 0, 600, 1},
        {"per person once per stay", input({{1, 15000}}, 1, 2, 1, 2), 0, 1, 300, 1},
        {"per person, children too", input({{1, 15000}}, 1, 2, 1, 2), 1, 1, 450, 1},
        {"a day use counts once", input({{1, 5000}}, 2, 2, 0, 0), 0, 0, 150, 1},
        {"a class without bath tax", input({{1, 15000}}, 5), 0, 0, 0, 0},
        {"a class whose amount is 0", input({{1, 15000}}, 3), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BillRules r = rules(10);
        r.bathTaxPersons = c.persons;
        r.bathTaxPer = c.per;
        const Bill bill = ComputeBill(c.in, r).value();
        EXPECT_EQ(bill.bathTax, yen(c.bath));
        EXPECT_EQ(bill.bathTaxEntries.size(), c.entries);
        // Outside every tax base, in the total.
        EXPECT_EQ(bill.grandTotal - bill.bathTax, bill.charges() + bill.tax);
    }
}

TEST(Bill, ThePerPersonBathTaxIsTheStaysAndBorneByOneReceipt) {
    BillInput in = input({{1, 15000}}, 1, 2, 0, 2);
    in.bearsPersonBathTax = false;
    EXPECT_EQ(ComputeBill(in, rules(10))->bathTax, yen(0));
    in.usageClass = 0; // the band method counts each receipt's own lodging lines
    EXPECT_EQ(ComputeBill(in, rules(10))->bathTax, yen(150));

    const auto day = [](int d) { return qint64(QDate(2026, 3, d).toJulianDay()); };
    struct Case {
        const char* what;
        QList<ReceiptGroup> groups;
        std::optional<ReceiptGroup> bearer;
    };
    const Case cases[] = {
        {"the first holding lodging", {{0, 1, false}, {0, 2, true}, {0, 3, true}}, {{0, 2, true}}},
        {"none holds lodging: the first", {{0, 3, false}, {0, 2, false}}, {{0, 2, false}}},
        {"an issued receipt bore it", {{0, 1, true}, {day(5), 1, true}}, {{day(5), 1, true}}},
        {"the earlier issue first",
         {{day(6), 1, true}, {day(5), 2, true}, {0, 1, true}},
         {{day(5), 2, true}}},
        {"an issued one without lodging yields to an open one with it",
         {{day(5), 1, false}, {0, 1, true}},
         {{0, 1, true}}},
        {"no receipts", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReceiptBearingPersonBathTax(c.groups), c.bearer) << c.what;
}

TEST(Bill, FiguresBeyondMoneyAreRefused) {
    const qint64 largest = 922337203685477;
    const BillInput cases[] = {
        input({{1, largest}, {2, 1}}),                 // T
        input({{1, largest}}, 1, 2),                   // the bath tax on top
        input({{3, largest}, {1, 1}}),                 // T + N + A
        input({{4, largest}, {4, largest}}),           // the coupons
        input({{1, 1}}, 1, largest, largest, largest), // persons × nights
    };
    for (const BillInput& in : cases)
        EXPECT_FALSE(ComputeBill(in, rules(0))) << in.lines.size();
    EXPECT_FALSE(ComputeBill(input({{1, largest}}), rules(10)));
    EXPECT_FALSE(ComputeBill(input({{1, largest}}), rules(0, 10)));
    // At the limit exactly, untaxed; and a coupon taking it back to 0.
    EXPECT_EQ(ComputeBill(input({{1, largest}}), rules(0))->grandTotal, yen(largest));
    EXPECT_EQ(ComputeBill(input({{1, largest}, {4, largest}}), rules(0))->grandTotal, yen(0));
}

TEST(BillTotals, AddUpBillsAndRefuseWhatDoesNotFit) {
    const Bill a = ComputeBill(input({{1, 33600}}, 1, 2), rules(10, 10)).value();
    const Bill b = ComputeBill(input({{2, 1000}, {4, 500, 1, 'n'}}), rules(10, 10)).value();
    BillTotals totals;
    ASSERT_TRUE(totals.add(a));
    ASSERT_TRUE(totals.add(b));
    EXPECT_EQ(totals.grandTotal, a.grandTotal + b.grandTotal);
    EXPECT_EQ(totals.charges, yen(34600));
    EXPECT_EQ(totals.service, yen(3460));
    EXPECT_EQ(totals.bathTax, yen(300));
    EXPECT_EQ(totals.coupons, yen(-500));
    BillTotals full;
    full.grandTotal = Currency::max();
    const BillTotals before = full;
    EXPECT_FALSE(full.add(a));
    EXPECT_EQ(full.grandTotal, before.grandTotal) << "left as it was";
    EXPECT_EQ(full.charges, before.charges);
}

} // namespace
} // namespace kvx
