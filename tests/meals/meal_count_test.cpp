// The meals of a stay's lines, day by day, against a table worked out by hand.
#include "register/allergens.h"
#include "meals/meal_count.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

const ItemMeals kTwoMeals{1, 1, 0, false};
const ItemMeals kChildTwoMeals{1, 1, 0, true};
const ItemMeals kBreakfastOnly{0, 1, 0, false};
const ItemMeals kDayUseLunch{0, 0, 1, false};
const ItemMeals kAddedDinner{1, 0, 0, false};

MealLine line(const char16_t* plan, double quantity, ItemMeals meals) {
    return {QString::fromUtf16(plan), Currency::fromUnits(qint64(quantity * 10000)), meals};
}

// "12/13 夕食 1泊2食 大人2": one text per day, meal, plan and whom it is for.
QStringList texts(const QList<ServedMeals>& meals) {
    QStringList out;
    for (const ServedMeals& m : meals)
        out << m.day.toString(u"MM/dd"_qs) + u' ' + mealName(m.meal) + u' ' + m.plan +
                   (m.child ? u" 子供"_qs : u" 大人"_qs) + QString::number(m.count);
    return out;
}

TEST(MealCount, TableWorkedOutByHand) {
    const QDate d12(2026, 12, 12);
    const struct {
        const char* what;
        QDate checkIn;
        int nights;
        QList<MealLine> lines;
        QStringList expected;
    } cases[] = {
        {"1泊2食, two persons one night",
         d12,
         1,
         {line(u"1泊2食", 2, kTwoMeals)},
         {u"12/12 夕食 1泊2食 大人2"_qs, u"12/13 朝食 1泊2食 大人2"_qs}},
        {"1泊2食, two persons two nights",
         d12,
         2,
         {line(u"1泊2食", 4, kTwoMeals)},
         {u"12/12 夕食 1泊2食 大人2"_qs, u"12/13 朝食 1泊2食 大人2"_qs,
          u"12/13 夕食 1泊2食 大人2"_qs, u"12/14 朝食 1泊2食 大人2"_qs}},
        {"素泊まり brings nothing", d12, 1, {line(u"素泊まり", 2, {})}, {}},
        {"朝食のみ",
         d12,
         1,
         {line(u"1泊朝食", 3, kBreakfastOnly)},
         {u"12/13 朝食 1泊朝食 大人3"_qs}},
        {"a day use with lunch, all on its day",
         d12,
         0,
         {line(u"日帰り昼食", 4, kDayUseLunch)},
         {u"12/12 昼食 日帰り昼食 大人4"_qs}},
        {"an added dinner falls on the first night",
         d12,
         2,
         {line(u"1泊朝食", 2, kBreakfastOnly), line(u"追加夕食", 1, kAddedDinner)},
         {u"12/12 夕食 追加夕食 大人1"_qs, u"12/13 朝食 1泊朝食 大人1"_qs,
          u"12/14 朝食 1泊朝食 大人1"_qs}},
        {"two adults and a child with a child's item",
         d12,
         1,
         {line(u"1泊2食（大人）", 2, kTwoMeals), line(u"1泊2食（小人）", 1, kChildTwoMeals)},
         {u"12/12 夕食 1泊2食（大人） 大人2"_qs, u"12/12 夕食 1泊2食（小人） 子供1"_qs,
          u"12/13 朝食 1泊2食（大人） 大人2"_qs, u"12/13 朝食 1泊2食（小人） 子供1"_qs}},
        {"three person-nights over two nights: the first night takes the one left over",
         d12,
         2,
         {line(u"1泊2食", 3, kTwoMeals)},
         {u"12/12 夕食 1泊2食 大人2"_qs, u"12/13 朝食 1泊2食 大人2"_qs,
          u"12/13 夕食 1泊2食 大人1"_qs, u"12/14 朝食 1泊2食 大人1"_qs}},
        {"a stay shortened by a day with its lines cut to two nights",
         d12,
         2,
         {line(u"1泊2食", 4, kTwoMeals)},
         {u"12/12 夕食 1泊2食 大人2"_qs, u"12/13 朝食 1泊2食 大人2"_qs,
          u"12/13 夕食 1泊2食 大人2"_qs, u"12/14 朝食 1泊2食 大人2"_qs}},
        {"across the month end",
         QDate(2026, 11, 30),
         2,
         {line(u"1泊2食", 2, kTwoMeals)},
         {u"11/30 夕食 1泊2食 大人1"_qs, u"12/01 朝食 1泊2食 大人1"_qs,
          u"12/01 夕食 1泊2食 大人1"_qs, u"12/02 朝食 1泊2食 大人1"_qs}},
        {"a part unit still eats; a line taking one back lowers the count",
         d12,
         1,
         {line(u"1泊2食", 2.5, kTwoMeals), line(u"1泊2食", -1, kTwoMeals)},
         {u"12/12 夕食 1泊2食 大人2"_qs, u"12/13 朝食 1泊2食 大人2"_qs}},
        {"a line taking back more than there is leaves nothing",
         d12,
         1,
         {line(u"1泊2食", -2, kTwoMeals)},
         {}},
    };
    for (const auto& c : cases) {
        const StayKey stay{u"000001"_qs, c.checkIn, c.checkIn.addDays(c.nights)};
        EXPECT_EQ(texts(MealsOfStay(stay, c.lines)), c.expected) << c.what;
    }
}

TEST(Allergens, TheDatedListOfTwentyEightWithTheEightMandatoryFirst) {
    ASSERT_EQ(Allergens().size(), 28);
    QStringList mandatory;
    for (const Allergen& a : Allergens()) {
        if (a.mandatory)
            mandatory << a.name;
    }
    EXPECT_EQ(mandatory, (QStringList{u"えび"_qs, u"かに"_qs, u"くるみ"_qs, u"小麦"_qs, u"そば"_qs,
                                      u"卵"_qs, u"乳"_qs, u"落花生"_qs}));
    EXPECT_TRUE(AllergenNamed(u"マカダミアナッツ"_qs));
    EXPECT_FALSE(AllergenNamed(u"まつたけ"_qs)) << "removed on 2024/03/28";
    EXPECT_EQ(AllergenNamed(u"ピーナッツ"_qs)->name, u"落花生"_qs);
    EXPECT_EQ(ParseAllergenCodes(u"7,6,7"_qs), (QList<int>{6, 7}));
    EXPECT_EQ(ParseAllergenCodes(u"6,99"_qs), std::nullopt);
    EXPECT_EQ(AllergenNamesText({7, 6, 15}), u"卵・乳・キウイフルーツ"_qs);
}

} // namespace
} // namespace kvx
