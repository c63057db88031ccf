// The charge items of a class without a window, on a real database: a save numbers new
// items after the largest of the class and keeps their order, reduced-rate marks and meals, a
// second save updates them, items in use are told, and a delete takes marks and meals with it.
#include "masters/charge_item_rows.h"
#include "meals/item_meals.h"
#include "support/test_database.h"
#include "zulcom/save_transaction.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

const QString kNow = u"2026/12/13 10:00:00"_s;

ChargeItemRow item(const QString& id, const QString& name, bool reduced) {
    ChargeItemRow row;
    row.id = id;
    row.name = name;
    row.price = u"500"_s;
    row.taxClass = 0;
    row.reduced = reduced;
    row.usageClass = u"*"_s;
    return row;
}

bool save(const QString& kbn, const QList<ChargeItemRow>& rows) {
    SaveTransaction transaction;
    return transaction.begin() && saveChargeItems(transaction, kbn, rows, kNow) &&
           transaction.commit();
}

TEST(ChargeItemSave, NewItemsAreNumberedAndStoredItemsUpdated) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_KOMOKU WHERE KBN = '2'"_s));
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_KOMOKUZEI WHERE KBN = '2'"_s));
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_KOMOKU (ID, KBN, NAME, ORDERNO) "
                        "VALUES ('000007', '2', 'old', 1)"_s));
    const QString items =
        u"SELECT ID, NAME, ORDERNO FROM T_KVX_KOMOKU WHERE KBN = '2' ORDER BY ID"_s;
    const QString marks = u"SELECT ID, KEIGEN FROM T_KVX_KOMOKUZEI WHERE KBN = '2' ORDER BY ID"_s;

    const struct {
        const char* what;
        QList<ChargeItemRow> rows;
        QStringList items;
        QStringList marks;
    } steps[] = {
        {"two new items after the stored one, a blank row left out",
         {item({}, u"ビール"_s, true), ChargeItemRow{}, item(u"000007"_s, u"酒"_s, false),
          item({}, u"お茶'"_s, false)},
         {u"000007|酒|3"_s, u"000008|ビール|1"_s, u"000009|お茶'|4"_s},
         {u"000008|1"_s}},
        {"saved again with their numbers: updated, not stored twice",
         {item(u"000009"_s, u"お茶"_s, true), item(u"000008"_s, u"ビール"_s, false),
          item(u"000007"_s, u"酒"_s, true)},
         {u"000007|酒|3"_s, u"000008|ビール|2"_s, u"000009|お茶|1"_s},
         {u"000007|1"_s, u"000009|1"_s}},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(save(u"2"_s, step.rows)) << step.what;
        EXPECT_EQ(db.rows(items), step.items) << step.what;
        EXPECT_EQ(db.rows(marks), step.marks) << step.what;
    }
}

TEST(ChargeItemSave, WhatIsSavedReadsBackInItsOrderWithItsMarks) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_KOMOKU WHERE KBN = '2'"_s));
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_KOMOKUZEI WHERE KBN = '2'"_s));
    ChargeItemRow beer = item({}, u"ビール"_s, true);
    beer.printedName = u"ビール（中瓶）"_s;
    beer.price = u"700.5"_s;
    beer.child = true;
    beer.months[0] = beer.months[11] = true;
    ChargeItemRow tea = item({}, u"お茶"_s, false);
    tea.taxClass = 1;
    ASSERT_TRUE(save(u"2"_s, {tea, beer}));
    // A flag stored as Jet's true (-1) is set as a check cell reads it.
    ASSERT_TRUE(db.exec(u"UPDATE T_KVX_KOMOKU SET YUKOMON6 = -1 WHERE NAME = 'お茶'"_s));
    const std::optional<QList<ChargeItemRow>> read = readChargeItems(u"2"_s);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    const ChargeItemRow& first = read->at(0);
    const ChargeItemRow& second = read->at(1);
    EXPECT_EQ(first.name, u"お茶"_s);
    EXPECT_EQ(first.taxClass, 1);
    EXPECT_FALSE(first.reduced);
    EXPECT_TRUE(first.months[5]);
    EXPECT_EQ(second.id, u"000002"_s);
    EXPECT_EQ(second.printedName, u"ビール（中瓶）"_s);
    EXPECT_EQ(second.price, u"700.5"_s);
    EXPECT_TRUE(second.reduced);
    EXPECT_TRUE(second.child);
    EXPECT_EQ(second.months, beer.months);
    EXPECT_EQ(second.usageClass, u"*"_s);
}

TEST(ChargeItemSave, ItemsInUseAreToldAndADeleteTakesTheirMarks) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_KOMOKU WHERE KBN = '2'"_s));
    ASSERT_TRUE(
        save(u"2"_s, {item({}, u"a"_s, true), item({}, u"b"_s, true), item({}, u"c"_s, false)}));
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU) "
                        "VALUES ('000001', '2026/12/01', '2026/12/02', '2', 1, '000002')"_s));
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_MEISAIBK (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU) "
                        "VALUES ('000001', '2025/12/01', '2025/12/02', '1', 1, '000003')"_s));
    const QStringList all = {u"000001"_s, u"000002"_s, u"000003"_s};
    EXPECT_EQ(chargeItemsInUse(u"2"_s, all), QSet<QString>({u"000002"_s}));
    EXPECT_EQ(chargeItemsInUse(u"1"_s, all), QSet<QString>({u"000003"_s}));

    SaveTransaction transaction;
    ASSERT_TRUE(transaction.begin());
    ASSERT_TRUE(deleteChargeItems(transaction, u"2"_s, {u"000001"_s, u"000003"_s}));
    ASSERT_TRUE(transaction.commit());
    EXPECT_EQ(db.rows(u"SELECT ID FROM T_KVX_KOMOKU WHERE KBN = '2'"_s),
              QStringList({u"000002"_s}));
    EXPECT_EQ(db.rows(u"SELECT ID FROM T_KVX_KOMOKUZEI WHERE KBN = '2'"_s),
              QStringList({u"000002"_s}));
}

TEST(ChargeItemSave, AMealPartMustLieWithinThePrice) {
    const struct {
        const char* what;
        QString price;
        QString mealPart;
        QString problem;
    } cases[] = {
        {"none", u"15000"_s, {}, {}},
        {"within", u"15000"_s, u"5000"_s, {}},
        {"the whole price", u"15000"_s, u"15000"_s, {}},
        {"one yen above", u"15000"_s, u"15001"_s, u"1行目のうち食事代が単価を超えています。"_s},
        {"no price", {}, u"1"_s, u"1行目のうち食事代が単価を超えています。"_s},
        {"negative", u"15000"_s, u"-1"_s, u"1行目のうち食事代が負の値です。"_s},
    };
    for (const auto& c : cases) {
        ChargeItemRow row = item({}, u"1泊2食"_s, false);
        row.price = c.price;
        row.mealPart = c.mealPart;
        EXPECT_EQ(chargeItemSaveProblem({row}), c.problem) << c.what;
    }
    // A row holding nothing but a meal part is not blank: it lacks its name.
    ChargeItemRow onlyMeals;
    onlyMeals.mealPart = u"3000"_s;
    EXPECT_EQ(chargeItemSaveProblem({onlyMeals}), u"1行目の項目名称が未入力です。"_s);
}

TEST(ChargeItemSave, MealCountsAreWholeNumbersUpToTheLimit) {
    const struct {
        const char* what;
        QString dinners;
        QString breakfasts;
        QString lunches;
        QString problem;
    } cases[] = {
        {"none", {}, {}, {}, {}},
        {"1泊2食", u"1"_s, u"1"_s, {}, {}},
        {"at the limit", u"9"_s, u"9"_s, u"9"_s, {}},
        {"blanks around, 0", u" 2 "_s, u"0"_s, {}, {}},
        {"above the limit",
         u"10"_s,
         {},
         {},
         u"1行目の夕食の数は0から9までの整数で入力してください。"_s},
        {"negative", {}, u"-1"_s, {}, u"1行目の朝食の数は0から9までの整数で入力してください。"_s},
        {"not a number",
         {},
         {},
         u"一"_s,
         u"1行目の昼食の数は0から9までの整数で入力してください。"_s},
        {"a fraction",
         {},
         {},
         u"1.5"_s,
         u"1行目の昼食の数は0から9までの整数で入力してください。"_s},
        {"dinner named first",
         u"x"_s,
         u"10"_s,
         {},
         u"1行目の夕食の数は0から9までの整数で入力してください。"_s},
    };
    for (const auto& c : cases) {
        ChargeItemRow row = item({}, u"1泊2食"_s, false);
        row.dinners = c.dinners;
        row.breakfasts = c.breakfasts;
        row.lunches = c.lunches;
        EXPECT_EQ(chargeItemSaveProblem({row}), c.problem) << c.what;
        EXPECT_EQ(row.meals().has_value(), c.problem.isEmpty()) << c.what;
    }
    // A row holding nothing but a meal is not blank: it lacks its name. A count of 0 is none.
    ChargeItemRow onlyMeals;
    onlyMeals.breakfasts = u"1"_s;
    EXPECT_EQ(chargeItemSaveProblem({onlyMeals}), u"1行目の項目名称が未入力です。"_s);
    onlyMeals.breakfasts = u"0"_s;
    EXPECT_TRUE(onlyMeals.blank());
}

TEST(ChargeItemSave, MealsGoWithTheirItemAndReadAsKvxctlReadsThem) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_KOMOKU WHERE KBN = '2'"_s));
    // Left by an item deleted before meals went with it, under the number a new item takes.
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_KOMOKUSYOKU (ID, KBN, YUSYOKU, CHOSYOKU, CHUSYOKU) "
                        "VALUES ('000002', '2', 3, 3, 3)"_s));
    const QString meals = u"SELECT KBN, ID, YUSYOKU, CHOSYOKU, CHUSYOKU FROM T_KVX_KOMOKUSYOKU "
                          "ORDER BY KBN, ID"_s;
    ChargeItemRow dinner = item({}, u"追加夕食"_s, false);
    dinner.dinners = u"1"_s;
    dinner.child = true;
    ASSERT_TRUE(save(u"2"_s, {dinner, item({}, u"ビール"_s, false)}));
    EXPECT_EQ(db.rows(meals), QStringList({u"2|000001|1|0|0"_s}));

    const std::optional<StoredItemMeals> stored = LoadItemMeals(u"2"_s, u"000001"_s);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->meals.dinners, 1);
    EXPECT_TRUE(stored->meals.child);
    ASSERT_EQ(SaveItemMeals(u"2"_s, u"000002"_s, {0, 1, 2, false}), QString());
    const std::optional<QList<ChargeItemRow>> read = readChargeItems(u"2"_s);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(QStringList({read->at(0).dinners, read->at(0).breakfasts, read->at(0).lunches}),
              QStringList({u"1"_s, {}, {}}));
    EXPECT_EQ(QStringList({read->at(1).dinners, read->at(1).breakfasts, read->at(1).lunches}),
              QStringList({{}, u"1"_s, u"2"_s}));

    // Saved as read, nothing changes; a delete takes the item's meals, in its class only.
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_KOMOKUSYOKU (ID, KBN, YUSYOKU) "
                        "VALUES ('000001', '1', 1)"_s));
    ASSERT_TRUE(save(u"2"_s, *read));
    EXPECT_EQ(db.rows(meals),
              QStringList({u"1|000001|1|NULL|NULL"_s, u"2|000001|1|0|0"_s, u"2|000002|0|1|2"_s}));
    SaveTransaction transaction;
    ASSERT_TRUE(transaction.begin());
    ASSERT_TRUE(deleteChargeItems(transaction, u"2"_s, {u"000001"_s, u"000002"_s}));
    ASSERT_TRUE(transaction.commit());
    EXPECT_EQ(db.rows(meals), QStringList({u"1|000001|1|NULL|NULL"_s}));
}

TEST(ChargeItemSave, UsageClassesAreOfferedByTheirFirstRow) {
    test::TestDatabase db;
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_SOKYAKU"_s));
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_SOKYAKU VALUES (2, 0, '団体', 0, 9999, 150)"_s));
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_SOKYAKU VALUES (1, 1, '一般上', 6000, 9999, 150)"_s));
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_SOKYAKU VALUES (1, 0, '一般', 0, 5999, 75)"_s));
    QStringList offered;
    for (const UsageClassChoice& choice : usageClassChoices())
        offered << choice.id + u'|' + choice.name;
    EXPECT_EQ(offered, QStringList({u"1|一般"_s, u"2|団体"_s}));
}

} // namespace
} // namespace kvx
