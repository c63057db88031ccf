// The bills of one stay's receipts from its lines as read: fractional quantities stay exact,
// and the per-person bath tax lands on exactly one receipt — an issued one holding lodging
// before an open one, one holding lodging before one without — whatever the quantities.
#include "billing/stay_bills.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

Currency yen(qint64 value) {
    return Currency::fromYen(value);
}

BillLine line(ItemClass itemClass, qint64 price, Currency quantity) {
    BillLine l;
    l.itemClass = itemClass;
    l.price = yen(price);
    l.quantity = quantity;
    l.amount = *l.price.times(quantity);
    return l;
}

// Two adults, two nights, 150 per person and night, 10 % tax.
BillRules rules() {
    BillRules r;
    r.taxRate = yen(10);
    r.perPerson = {yen(100), yen(150), {}, {}};
    r.bands = {{yen(0), yen(99999), yen(100)}};
    return r;
}

StayLines stay(qint64 usageClass) {
    StayLines s;
    s.key = {QStringLiteral("000001"), QDate(2026, 12, 12), QDate(2026, 12, 14)};
    s.adults = 2;
    s.usageClass = usageClass;
    return s;
}

TEST(StayLinesBills, FractionalQuantitiesAndTheBathTaxBearerOnEachKindOfReceipt) {
    const ReceiptKey issued{QDate(2026, 12, 13).toJulianDay(), 1};
    const ReceiptKey openLodging{0, 1};
    const ReceiptKey openFood{0, 2};
    const struct {
        const char* what;
        QList<ReceiptKey> withLodging; // the other receipts hold a drink only
        ReceiptKey bearer;
    } cases[] = {
        {"an issued receipt with lodging bears it", {issued, openLodging}, issued},
        {"else the first open one with lodging", {openLodging}, openLodging},
        {"else the first receipt, issued ones first", {}, issued},
    };
    for (const Currency quantity :
         {Currency::fromUnits(5000), Currency::fromUnits(12500), Currency::fromYen(3)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " × " + quantity.toString().toStdString());
            StayLines s = stay(1);
            for (const ReceiptKey& receipt : {issued, openLodging, openFood}) {
                const bool lodging = c.withLodging.contains(receipt);
                s.groups[receipt].append(
                    line(lodging ? ItemClass::Lodging : ItemClass::FoodAndDrink,
                         lodging ? 15000 : 777, quantity));
            }
            EXPECT_EQ(s.receipts(), (QList<ReceiptKey>{issued, openLodging, openFood}));
            EXPECT_EQ(s.bathTaxBearer(), c.bearer);
            Currency bathTax;
            for (const ReceiptKey& receipt : s.receipts()) {
                const std::optional<Bill> bill = s.bill(receipt, rules());
                ASSERT_TRUE(bill);
                bathTax += bill->bathTax;
                // The lines' amounts are exact: 15,000 × 1.25 is 18,750, 777 × 0.5 is 388.5.
                const Currency used = *s.groups[receipt].first().price.times(quantity);
                EXPECT_EQ(bill->taxable, used);
                EXPECT_EQ(bill->bathTax != Currency(), receipt == c.bearer);
            }
            EXPECT_EQ(bathTax, yen(600)); // 2 adults × 2 nights × 150, once for the stay
        }
    }
}

TEST(StayLinesBills, TheBandMethodCountsAFractionalQuantityExactly) {
    StayLines s = stay(0);
    s.groups[{0, 1}] = {line(ItemClass::Lodging, 8000, Currency::fromUnits(12500))};
    const std::optional<Bill> bill = s.bill({0, 1}, rules());
    ASSERT_TRUE(bill);
    ASSERT_EQ(bill->bathTaxEntries.size(), 1);
    EXPECT_EQ(bill->bathTaxEntries.first().count, Currency::fromUnits(12500));
    EXPECT_EQ(bill->bathTax, Currency::fromUnits(1250000)); // 1.25 × 100
}

} // namespace
} // namespace kvx
