// The charge items of a class without a window, on a real database: a save numbers new
// items after the largest of the class and keeps their order and reduced-rate marks, a
// second save updates them, items in use are told, and a delete takes the marks with it.
#include "masters/charge_item_rows.h"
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
