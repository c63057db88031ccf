// 宿泊税 as a pure computation over a small table of rules: tiers at their edges, the meal part
// left out of the base, a stay across a change of rules, two authorities at once, a rate cut
// once per receipt and authority, the child and stay exemptions, and the bill with and without
// an authority in force.
#include "billing/bill.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

Currency yen(qint64 value) {
    return Currency::fromYen(value);
}

QDate day(int y, int m, int d) {
    return QDate(y, m, d);
}

// A tier: authority, from, to, lower, upper (0 = none), amount (-1 = a rate), rate, child free.
LodgingTaxRule tier(const char* code, QDate from, QDate to, qint64 lower, qint64 upper,
                    qint64 amount, qint64 ratePercent = 0, bool childFree = false) {
    LodgingTaxRule r;
    r.code = QString::fromUtf8(code);
    r.name = QStringLiteral("宿泊税（") + r.code + u'）';
    r.from = from;
    r.to = to;
    r.lower = yen(lower);
    if (upper > 0)
        r.upper = yen(upper);
    if (amount >= 0)
        r.amount = yen(amount);
    else
        r.rate = yen(ratePercent);
    r.childFree = childFree;
    return r;
}

// The places of the tests, as the starting data file gives them.
QList<LodgingTaxRule> places() {
    const QDate open;
    const QDate kyotoChange = day(2026, 3, 1);
    const QDate hokkaido = day(2026, 4, 1);
    return {
        tier("京都市", day(2018, 10, 1), kyotoChange.addDays(-1), 0, 20000, 200),
        tier("京都市", day(2018, 10, 1), kyotoChange.addDays(-1), 20000, 50000, 500),
        tier("京都市", day(2018, 10, 1), kyotoChange.addDays(-1), 50000, 0, 1000),
        tier("京都市", kyotoChange, open, 0, 6000, 200),
        tier("京都市", kyotoChange, open, 6000, 20000, 400),
        tier("京都市", kyotoChange, open, 20000, 50000, 1000),
        tier("京都市", kyotoChange, open, 50000, 100000, 4000),
        tier("京都市", kyotoChange, open, 100000, 0, 10000),
        tier("東京都", day(2002, 10, 1), open, 10000, 15000, 100),
        tier("東京都", day(2002, 10, 1), open, 15000, 0, 200),
        tier("北海道", hokkaido, open, 0, 20000, 100),
        tier("北海道", hokkaido, open, 20000, 50000, 200),
        tier("北海道", hokkaido, open, 50000, 0, 500),
        tier("洞爺湖町", hokkaido, open, 0, 20000, 200),
        tier("洞爺湖町", hokkaido, open, 20000, 50000, 500),
        tier("洞爺湖町", hokkaido, open, 50000, 0, 1000),
        tier("倶知安町", day(2019, 11, 1), hokkaido.addDays(-1), 0, 0, -1, 2),
        tier("倶知安町", hokkaido, open, 0, 0, -1, 3),
        tier("子供免除町", day(2026, 1, 1), open, 0, 0, 300, 0, true),
    };
}

LodgingTaxRules inForce(QStringList authorities) {
    return {places(), authorities};
}

// A lodging line: price, person-nights, child item, meals within the price.
BillLine lodging(qint64 price, qint64 quantity, bool child = false, qint64 mealPart = 0) {
    BillLine line;
    line.itemClass = ItemClass::Lodging;
    line.price = yen(price);
    line.quantity = yen(quantity);
    line.amount = line.price.times(line.quantity).value_or(Currency());
    line.child = child;
    line.mealPart = yen(mealPart);
    return line;
}

// Every boundary is tried one yen below, at and above, so an error on either side of a tier shows
// up here.
TEST(LodgingTax, TiersAtTheirEdges) {
    struct Case {
        const char* code;
        qint64 price;
        qint64 tax;
    };
    // A tier's lower edge is inclusive and its upper exclusive: 6,000 already pays the
    // 6,000–20,000 tier's 400, and 19,999 still does. Tokyo has no tier below 10,000, so 9,999
    // pays nothing.
    const Case cases[] = {
        {"京都市", 5999, 200},   {"京都市", 6000, 400},     {"京都市", 6001, 400},
        {"京都市", 19999, 400},  {"京都市", 20000, 1000},   {"京都市", 20001, 1000},
        {"京都市", 49999, 1000}, {"京都市", 50000, 4000},   {"京都市", 50001, 4000},
        {"京都市", 99999, 4000}, {"京都市", 100000, 10000}, {"京都市", 100001, 10000},
        {"東京都", 9999, 0},     {"東京都", 10000, 100},    {"東京都", 10001, 100},
        {"東京都", 14999, 100},  {"東京都", 15000, 200},    {"東京都", 15001, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.price));
        // The check-in falls after Kyoto's change of rules, so only the five new tiers apply.
        // value() assumes the computation succeeds, and a refusal would end the test here.
        const LodgingTax tax = ComputeLodgingTax({lodging(c.price, 1)}, day(2026, 5, 10), 1, false,
                                                 inForce({QString::fromUtf8(c.code)}))
                                   .value();
        EXPECT_EQ(tax.total, yen(c.tax));
        // Below the lowest tier a night is outside the tax: no charge, no person-night.
        EXPECT_EQ(tax.charges.size(), c.tax ? 1 : 0);
        EXPECT_EQ(tax.nights.size(), c.tax ? 1 : 0);
    }
}

TEST(LodgingTax, TheBaseIsThePriceLessItsMealPart) {
    struct Case {
        const char* what;
        const char* code;
        BillLine line; // one night
        qint64 tax;
    };
    // Worked bases: 25,000 − 8,000 = 17,000, which is Kyoto's 400 tier. 16,000 − 6,000 = 10,000
    // sits exactly on Tokyo's lower edge, but 6,001 of meals leaves 9,999. 3,000 − 5,000 is held
    // at zero and pays the lowest tier. The rate takes 3 % of 20,000 − 5,000. The fixed 300 is
    // charged on each of the 2 person-nights, giving 600.
    const Case cases[] = {
        {"no meal part: the price", "京都市", lodging(25000, 1), 1000},
        {"25,000 with 8,000 of meals is 17,000, a lower tier", "京都市",
         lodging(25000, 1, false, 8000), 400},
        {"down to the tier's lower edge", "東京都", lodging(16000, 1, false, 6000), 100},
        {"one yen below it: outside the tax", "東京都", lodging(16000, 1, false, 6001), 0},
        {"a line priced below its meals is lodging for nothing", "京都市",
         lodging(3000, 1, false, 5000), 200},
        {"a negative line stays as it was", "京都市", lodging(-1000, 1, false, 500), 0},
        {"a rate on the lodging alone: 3 % of 15,000", "倶知安町", lodging(20000, 1, false, 5000),
         450},
        {"a fixed amount whatever the base", "子供免除町", lodging(15000, 2, false, 5000), 600},
        {"children's items stay exempt", "子供免除町", lodging(10000, 1, true, 4000), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LodgingTax tax = ComputeLodgingTax({c.line}, day(2026, 5, 10), 1, false,
                                                 inForce({QString::fromUtf8(c.code)}))
                                   .value();
        EXPECT_EQ(tax.total, yen(c.tax));
    }
}

TEST(LodgingTax, EachNightByTheRulesInForceThatNight) {
    struct Case {
        const char* what;
        QDate checkIn;
        qint64 nights;
        QList<BillLine> lines;
        qint64 tax;
    };
    // A line's quantity is person-nights spread evenly over the nights. 4 over 2 nights is 2 per
    // night, and 3 over 2 is 1.5, giving 1.5 × 200 + 1.5 × 400 = 300 + 600. With no night at all
    // nothing is taxed.
    const Case cases[] = {
        {"two adults, two nights at 15,000 after the change",
         day(2026, 3, 10),
         2,
         {lodging(15000, 4)},
         4 * 400},
        {"the last night before the change: the old tier",
         day(2026, 2, 28),
         1,
         {lodging(15000, 2)},
         2 * 200},
        {"across the change: one night old, one new",
         day(2026, 2, 28),
         2,
         {lodging(15000, 4)},
         2 * 200 + 2 * 400},
        {"30,000 across the change: 500 then 1,000",
         day(2026, 2, 28),
         2,
         {lodging(30000, 2)},
         500 + 1000},
        {"three person-nights over two nights: half on each",
         day(2026, 2, 28),
         2,
         {lodging(15000, 3)},
         300 + 600},
        {"a day use is no night", day(2026, 3, 10), 0, {lodging(15000, 2)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LodgingTax tax =
            ComputeLodgingTax(c.lines, c.checkIn, c.nights, false, inForce({u"京都市"_qs})).value();
        EXPECT_EQ(tax.total, yen(c.tax));
    }
}

TEST(LodgingTax, TwoAuthoritiesAtOnceEachOnItsOwnRow) {
    // At 25,000 each of the 2 person-nights falls in the 20,000–50,000 tier of both authorities: 2
    // × 200 for Hokkaido and 2 × 500 for the town. They appear in the order in which both the list
    // and the table give them.
    const LodgingTax tax = ComputeLodgingTax({lodging(25000, 2)}, day(2026, 4, 10), 1, false,
                                             inForce({u"北海道"_qs, u"洞爺湖町"_qs}))
                               .value();
    ASSERT_EQ(tax.charges.size(), 2);
    EXPECT_EQ(tax.charges[0].name, u"宿泊税（北海道）"_qs);
    EXPECT_EQ(tax.charges[0].amount, yen(400));
    EXPECT_EQ(tax.charges[1].name, u"宿泊税（洞爺湖町）"_qs);
    EXPECT_EQ(tax.charges[1].amount, yen(1000));
    EXPECT_EQ(tax.total, yen(1400));
    // Before Hokkaido levies it, neither has a row in force: nothing at all.
    const LodgingTax before = ComputeLodgingTax({lodging(25000, 2)}, day(2026, 3, 31), 1, false,
                                                inForce({u"北海道"_qs, u"洞爺湖町"_qs}))
                                  .value();
    EXPECT_TRUE(before.charges.isEmpty());
}

TEST(LodgingTax, ARateIsCutToWholeYenOncePerReceiptAndAuthority) {
    struct Case {
        const char* what;
        QDate checkIn;
        qint64 nights;
        QList<BillLine> lines;
        qint64 tax;
    };
    // The cut drops the fraction rather than rounding it: 246.9 becomes 246, not 247. The
    // fractions of every night and line for one authority are summed before the single cut.
    const Case cases[] = {
        {"2 % of 12,345 = 246.9", day(2026, 3, 31), 1, {lodging(12345, 1)}, 246},
        {"3 % from April: 370.35", day(2026, 4, 1), 1, {lodging(12345, 1)}, 370},
        // 246.9 + 370.35 = 617.25: one cut, not 246 + 370.
        {"across the change, cut once", day(2026, 3, 31), 2, {lodging(12345, 2)}, 617},
        // Two lines of one receipt: 123.45 + 123.45 = 246.9, cut once.
        {"two lines, cut once", day(2026, 3, 31), 1, {lodging(6172, 1), lodging(6173, 1)}, 246},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LodgingTax tax =
            ComputeLodgingTax(c.lines, c.checkIn, c.nights, false, inForce({u"倶知安町"_qs}))
                .value();
        EXPECT_EQ(tax.total, yen(c.tax));
    }
}

TEST(LodgingTax, ChildAndStayExemptions) {
    struct Case {
        const char* what;
        const char* code;
        bool stayExempt;
        qint64 tax;
        qint64 taxablePersonNights, childPersonNights, stayPersonNights;
    };
    // Two adults and one child, one night, 15,000 and 10,000.
    const Case cases[] = {
        {"a place without the child exemption", "京都市", false, 3 * 400, 3, 0, 0},
        {"a place exempting children", "子供免除町", false, 2 * 300, 2, 1, 0},
        {"a school trip pays none", "京都市", true, 0, 0, 0, 3},
        {"a school trip where children are free too", "子供免除町", true, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LodgingTax tax =
            ComputeLodgingTax({lodging(15000, 2), lodging(10000, 1, true)}, day(2026, 3, 10), 1,
                              c.stayExempt, inForce({QString::fromUtf8(c.code)}))
                .value();
        EXPECT_EQ(tax.total, yen(c.tax));
        // The night status is used as an index into three counters, in the order of the case's
        // three columns, so adding or reordering statuses changes these sums.
        std::array<Currency, 3> counts{};
        for (const LodgingTaxNight& part : tax.nights)
            counts[int(part.status)] += part.personNights;
        EXPECT_EQ(counts[0], yen(c.taxablePersonNights));
        EXPECT_EQ(counts[1], yen(c.childPersonNights));
        EXPECT_EQ(counts[2], yen(c.stayPersonNights));
    }
}

TEST(LodgingTax, OnTheBillOutsideTaxAndServiceInTheTotal) {
    BillInput in;
    in.lines = {lodging(15000, 4)};
    in.nights = 2;
    in.checkIn = day(2026, 3, 10);
    in.adults = 2;
    BillRules rules;
    rules.taxRate = yen(10);
    rules.serviceRate = yen(10);
    // The bill is computed twice, and the only change is the lodging tax table, so any difference
    // comes from that tax alone. 4 person-nights at 15,000 in Kyoto's 400 tier make 1,600.
    const Bill without = ComputeBill(in, rules).value();
    rules.lodgingTax = inForce({u"京都市"_qs});
    const Bill with = ComputeBill(in, rules).value();
    EXPECT_EQ(with.lodgingTax, yen(1600));
    EXPECT_EQ(with.grandTotal, without.grandTotal + yen(1600));
    // The lodging tax is added outside consumption tax and service: neither they nor the ordinary
    // charges move, and only the grand total grows.
    EXPECT_EQ(with.tax, without.tax);
    EXPECT_EQ(with.service, without.service);
    EXPECT_EQ(with.charges(), without.charges());
    EXPECT_EQ(without.lodgingTax, yen(0));
    EXPECT_TRUE(without.lodging.charges.isEmpty());
    // Rules stored but no authority in force: nothing.
    rules.lodgingTax.authorities.clear();
    EXPECT_EQ(ComputeBill(in, rules)->grandTotal, without.grandTotal);

    BillTotals totals;
    // Adding the same bill twice doubles its lodging tax in the totals, 2 × 1,600.
    ASSERT_TRUE(totals.add(with));
    ASSERT_TRUE(totals.add(with));
    EXPECT_EQ(totals.lodgingTax, yen(3200));
}

TEST(LodgingTax, FiguresBeyondMoneyAreRefused) {
    const qint64 largest = 922337203685477;
    // An amount too large to hold makes the result empty instead of giving a figure. One call
    // tries a huge person-night count on a fixed tier, the other a huge price under a rate.
    EXPECT_FALSE(ComputeLodgingTax({lodging(15000, largest)}, day(2026, 3, 10), 1, false,
                                   inForce({u"京都市"_qs})));
    EXPECT_FALSE(ComputeLodgingTax({lodging(largest, 1)}, day(2026, 3, 10), 1, false,
                                   inForce({u"倶知安町"_qs})));
}

TEST(LodgingTax, WrongRulesAreFoundNamingThePlace) {
    const QDate open;
    // The row is appended after the full shipped table, so it is checked against all rows of its
    // own authority.
    const auto with = [](LodgingTaxRule rule) {
        QList<LodgingTaxRule> rows = places();
        rows.append(rule);
        return rows;
    };
    // Rows are picked by index in places(): 0 is Kyoto's first old tier, 8 Tokyo's first tier, and
    // 16 and 17 Kutchan's two rates. Reordering places() makes these cases hit other rows.
    const auto changed = [](qsizetype row, auto change) {
        QList<LodgingTaxRule> rows = places();
        change(rows[row]);
        return rows;
    };
    // A rate of 100 % is still accepted, while 1,000 % and −3 % are refused. A row's from and to
    // count as nights in force: a tier ending on the night Hokkaido's rows begin overlaps them,
    // and one ending the night before does not. Tiers are only compared within one authority, so
    // the same tier at another place is no conflict.
    const struct {
        const char* what;
        QList<LodgingTaxRule> rows;
        const char* found; // "" when the rules are fine
    } cases[] = {
        {"the places as shipped: tiers meeting at a price or a night", places(), ""},
        {"a negative amount", changed(0, [](LodgingTaxRule& r) { r.amount = yen(-200); }),
         "（京都市）：2018/10/01からの宿泊料金0円以上20000円未満の税額が負の値です。"},
        {"a rate of 1000 %", changed(16, [](LodgingTaxRule& r) { r.rate = yen(1000); }),
         "（倶知安町）：2019/11/01からの宿泊料金0円以上の税率が0%から100%の範囲にありません。"},
        {"a negative rate", changed(17, [](LodgingTaxRule& r) { r.rate = yen(-3); }),
         "（倶知安町）：2026/04/01からの宿泊料金0円以上の税率が0%から100%の範囲にありません。"},
        {"a rate of 100 %", changed(17, [](LodgingTaxRule& r) { r.rate = yen(100); }), ""},
        {"neither amount nor rate", changed(8, [](LodgingTaxRule& r) { r.amount.reset(); }),
         "（東京都）：2002/10/01からの宿泊料金10000円以上15000円未満の税額も税率もありません。"},
        {"tiers whose prices overlap",
         with(tier("東京都", day(2020, 1, 1), open, 12000, 20000, 150)),
         "（東京都）：2002/10/01からの宿泊料金10000円以上15000円未満と2020/01/01からの宿泊料金"
         "12000円以上20000円未満の段階が重なっています。"},
        {"a tier open to the past reaching a later one's first night",
         with(tier("北海道", open, day(2026, 4, 1), 0, 0, 50)), "（北海道）"},
        {"a tier open to the past ending the night before",
         with(tier("北海道", open, day(2026, 3, 31), 0, 0, 50)), ""},
        {"the same tier at another place", with(tier("札幌市", day(2026, 4, 1), open, 0, 0, 200)),
         ""},
    };
    for (const auto& c : cases) {
        // Only Kyoto is in force, yet faults in Tokyo, Hokkaido and Kutchan rows are reported, so
        // the check covers every row of the table.
        const QString found = LodgingTaxRulesProblem({c.rows, {u"京都市"_qs}});
        if (*c.found == 0) {
            EXPECT_EQ(found, QString()) << c.what;
            continue;
        }
        // Every message starts with the same prefix. The case text is only a fragment, so the
        // Hokkaido case checks no more than that the place is named.
        EXPECT_TRUE(found.startsWith(u"宿泊税の設定に誤りがあります（"_qs)) << c.what;
        EXPECT_TRUE(found.contains(QString::fromUtf8(c.found))) << c.what << "\n"
                                                                << found.toStdString();
    }
}

} // namespace
} // namespace kvx
