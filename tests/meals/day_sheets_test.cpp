// The kitchen's sheet and the day's arrivals and departures on a real database: one party of
// three with an allergy each, a couple arriving with a pick-up, totals that add up, what the
// register's change does to an allergy, and a day without anything.
#include "meals/item_meals.h"
#include "meals/kitchen_sheet.h"
#include "meals/stay_meals.h"
#include "register/person_allergies.h"
#include "stays/arrivals_sheet.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

const StayKey kYamada{u"000001"_qs, QDate(2026, 12, 12), QDate(2026, 12, 14)};
const StayKey kSato{u"000002"_qs, QDate(2026, 12, 13), QDate(2026, 12, 15)};

class DaySheets : public ::testing::Test {
protected:
    void SetUp() override {
        // 山田: two adults and a child, two nights of 1泊2食 in 松の間, a register of three.
        // 佐藤: one adult, two nights of 1泊2食 in 竹の間, no register, met at the station.
        for (const char16_t* sql : {
                 u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')",
                 u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000002', '佐藤', '花子')",
                 u"INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000001', '松の間', 4)",
                 u"INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000002', '竹の間', 2)",
                 u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                 u"KOTU, SOGEI) VALUES ('000001', #2026/12/12#, 2, #2026/12/14#, 2, 1, '000001', "
                 u"0, 0)",
                 u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                 u"KOTU, SOGEI) VALUES ('000002', #2026/12/13#, 2, #2026/12/15#, 1, 0, '000002', "
                 u"1, 1)",
                 u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
                 u"('000001', #2026/12/12#, #2026/12/14#, #2026/12/12#, '000001')",
                 u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
                 u"('000001', #2026/12/12#, #2026/12/14#, #2026/12/13#, '000001')",
                 u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
                 u"('000002', #2026/12/13#, #2026/12/15#, #2026/12/13#, '000002')",
                 u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) VALUES "
                 u"('000002', #2026/12/13#, #2026/12/15#, #2026/12/14#, '000002')",
                 u"INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                 u"RYOSYUNO) VALUES ('000001', #2026/12/12#, #2026/12/14#, '1', 1, '000001', "
                 u"15000, 4, 1)",
                 u"INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                 u"RYOSYUNO) VALUES ('000001', #2026/12/12#, #2026/12/14#, '1', 2, '000002', "
                 u"10000, 2, 1)",
                 u"INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                 u"RYOSYUNO) VALUES ('000002', #2026/12/13#, #2026/12/15#, '1', 1, '000001', "
                 u"15000, 2, 1)",
                 u"INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, NAME2) VALUES "
                 u"('000001', #2026/12/12#, #2026/12/14#, 1, '山田', '太郎')",
                 u"INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, NAME2) VALUES "
                 u"('000001', #2026/12/12#, #2026/12/14#, 2, '山田', '花子')",
                 u"INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, NAME2) VALUES "
                 u"('000001', #2026/12/12#, #2026/12/14#, 3, '山田', '一郎')",
             })
            ASSERT_TRUE(db.exec(QString::fromUtf16(sql))) << QString::fromUtf16(sql).toStdString();
        for (const char* id : {"000001", "000002"})
            ASSERT_EQ(SaveItemMeals(u"1"_qs, QString::fromLatin1(id), {1, 1, 0, false}), u""_qs);
        ASSERT_EQ(SavePersonAllergy(kYamada, {1, {6, 7}, {}, false, {}}), u""_qs);
        ASSERT_EQ(SavePersonAllergy(kYamada, {2, {1}, u"キウイ少量も不可"_qs, false, {}}), u""_qs);
        ASSERT_EQ(SavePersonAllergy(kYamada, {3, {5}, {}, true, {}}), u""_qs);
        ASSERT_EQ(SaveStayMeals(kSato, {2, QTime(19, 0), {}, QTime(15, 30), u"誕生日"_qs}), u""_qs);
    }

    QList<SheetRow> kitchen(QDate day) {
        const std::optional<KitchenSheet> sheet = loadKitchenSheet(day);
        EXPECT_TRUE(sheet);
        return sheet ? kitchenSheetRows(*sheet) : QList<SheetRow>();
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
};

QStringList texts(const QList<SheetRow>& rows, SheetRow::Kind kind) {
    QStringList out;
    for (const SheetRow& row : rows) {
        if (row.kind == kind)
            out << row.cells.join(u'|');
    }
    return out;
}

TEST_F(DaySheets, EachPersonsAllergyStandsOutOnTheirLineAndTotalsAddUp) {
    const QList<SheetRow> rows = kitchen(QDate(2026, 12, 13));
    EXPECT_EQ(
        texts(rows, SheetRow::Kind::Line),
        (QStringList{u"07:30|松の間|山田太郎様|2|1|1泊2食（大人）×2、1泊2食（小人）×1|||"_qs,
                     u"18:00|松の間|山田太郎様|2|1|1泊2食（大人）×2、1泊2食（小人）×1|||"_qs,
                     u"19:00|竹の間|佐藤花子様|1|0|1泊2食（大人）×1|食事処|人数のみ|誕生日"_qs}));
    const QStringList persons = {
        u"|松の間|　山田　太郎様|||||アレルギー：卵・乳|"_qs,
        u"|松の間|　山田　花子様|||||アレルギー：えび／その他：キウイ少量も不可|"_qs,
        u"|松の間|　山田　一郎様|||||アレルギー：そば　お子様食|"_qs};
    EXPECT_EQ(texts(rows, SheetRow::Kind::Emphasis), persons + persons)
        << "under the breakfast and under the dinner";
    EXPECT_EQ(texts(rows, SheetRow::Kind::Total),
              (QStringList{u"朝食|プラン別|1泊2食（大人）|2|0|2"_qs,
                           u"朝食|プラン別|1泊2食（小人）|0|1|1"_qs, u"朝食|時刻別|07:30|2|1|3"_qs,
                           u"朝食|場所別|場所未定|2|1|3"_qs, u"朝食|合計||2|1|3"_qs,
                           u"夕食|プラン別|1泊2食（大人）|3|0|3"_qs,
                           u"夕食|プラン別|1泊2食（小人）|0|1|1"_qs, u"夕食|時刻別|18:00|2|1|3"_qs,
                           u"夕食|時刻別|19:00|1|0|1"_qs, u"夕食|場所別|場所未定|2|1|3"_qs,
                           u"夕食|場所別|食事処|1|0|1"_qs, u"夕食|合計||3|1|4"_qs}));
    // Every total is the sum of the stays' lines above it.
    for (const char16_t* meal : {u"朝食", u"夕食"}) {
        qint64 adults = 0, children = 0;
        bool inMeal = false;
        for (const SheetRow& row : rows) {
            if (row.kind == SheetRow::Kind::Title)
                inMeal = row.cells.first() == u"【"_qs + QString::fromUtf16(meal) + u"】"_qs;
            else if (inMeal && row.kind == SheetRow::Kind::Line) {
                adults += row.cells[3].toLongLong();
                children += row.cells[4].toLongLong();
            }
        }
        EXPECT_TRUE(
            texts(rows, SheetRow::Kind::Total)
                .contains(QString::fromUtf16(meal) +
                          u"|合計||%1|%2|%3"_qs.arg(adults).arg(children).arg(adults + children)));
    }
}

TEST_F(DaySheets, APartyWhoseMealsDoNotMatchItsPersonsIsToldBesideItsMeals) {
    // 佐藤 brings a child who has no meal of their own; 山田's meals match the party.
    ASSERT_TRUE(db.exec(u"UPDATE T_KVX_RIYOU SET NINZU2 = 1 WHERE ID = '000002'"_qs));
    const QStringList lines = texts(kitchen(QDate(2026, 12, 13)), SheetRow::Kind::Line);
    EXPECT_TRUE(
        lines.contains(u"18:00|松の間|山田太郎様|2|1|1泊2食（大人）×2、1泊2食（小人）×1|||"_qs));
    EXPECT_TRUE(lines.contains(
        u"19:00|竹の間|佐藤花子様|1|0|1泊2食（大人）×1|食事処|人数のみ　宿泊：大人1・子供1|誕生日"_qs))
        << lines.join(u'\n').toStdString();
}

TEST_F(DaySheets, ChangesShowOnTheNextPrintAndAnAllergyNeverMovesToAnotherPerson) {
    // 佐藤 leaves a day early: no dinner on the 14th any more, the breakfast stays.
    EXPECT_EQ(texts(kitchen(QDate(2026, 12, 14)), SheetRow::Kind::Line).size(), 3);
    for (const char16_t* sql :
         {u"UPDATE T_KVX_RIYOU SET CKODATE = #2026/12/14#, HAKUSU = 1 WHERE ID = '000002'",
          u"UPDATE T_KVX_MEISAI SET CKODATE = #2026/12/14#, SURYO = 1 WHERE ID = '000002'",
          u"DELETE FROM T_KVX_HEYAWARI WHERE ID = '000002' AND NIGHT = #2026/12/14#",
          u"UPDATE T_KVX_HEYAWARI SET CKODATE = #2026/12/14# WHERE ID = '000002'",
          // The stay's save moves its meal details with it.
          u"UPDATE T_KVX_SYOKUJI SET CKODATE = #2026/12/14# WHERE ID = '000002'",
          // 花子 leaves the register and 一郎 moves up to line 2 behind the window's back
          // (the window's own save would move 一郎's allergy with him).
          u"DELETE FROM T_KVX_MEIBO WHERE ID = '000001' AND LNO = 2",
          u"UPDATE T_KVX_MEIBO SET LNO = 2 WHERE ID = '000001' AND LNO = 3"})
        ASSERT_TRUE(db.exec(QString::fromUtf16(sql)));
    const QList<SheetRow> rows = kitchen(QDate(2026, 12, 14));
    EXPECT_EQ(
        texts(rows, SheetRow::Kind::Line),
        (QStringList{u"07:30|松の間|山田太郎様|2|1|1泊2食（大人）×2、1泊2食（小人）×1|||"_qs,
                     u"07:30|竹の間|佐藤花子様|1|0|1泊2食（大人）×1|食事処|人数のみ|誕生日"_qs}));
    EXPECT_EQ(
        texts(rows, SheetRow::Kind::Emphasis),
        (QStringList{
            u"|松の間|　山田　太郎様|||||アレルギー：卵・乳|"_qs,
            u"|松の間|　山田　花子様|||||要確認（名簿の変更後）　アレルギー：えび／その他："
            u"キウイ少量も不可|"_qs,
            u"|松の間|　山田　一郎様|||||要確認（名簿の変更後）　アレルギー：そば　お子様食|"_qs}));
}

TEST_F(DaySheets, ADayWithoutMealsSaysSo) {
    EXPECT_EQ(
        texts(kitchen(QDate(2027, 1, 5)), SheetRow::Kind::Title),
        (QStringList{u"調理場連絡表|2027年1月5日（火）"_qs, u"この日の食事はありません。"_qs}));
}

TEST_F(DaySheets, ArrivalsDeparturesAndStaysOfADay) {
    ASSERT_TRUE(db.exec(u"UPDATE T_KVX_MEISAI SET RYOSYUDT = #2026/12/13# WHERE ID = '000001' "
                        "AND LNO = 2"_qs));
    const struct {
        QDate day;
        QStringList lines;
        QStringList titles;
    } cases[] = {
        {QDate(2026, 12, 13),
         {u"竹の間|佐藤花子様|1|0|2泊|電車|要|15:30|未記入"_qs,
          u"松の間|山田太郎様|2|1|2泊目／2泊"_qs},
         {u"本日の到着・出発|2026年12月13日（日）"_qs, u"【到着】|1組"_qs, u"【出発】|0組"_qs,
          u"出発の予定はありません。"_qs, u"【滞在】|1組"_qs}},
        {QDate(2026, 12, 14),
         {u"松の間|山田太郎様|2|1|一部発行済"_qs, u"竹の間|佐藤花子様|1|0|2泊目／2泊"_qs},
         {u"本日の到着・出発|2026年12月14日（月）"_qs, u"【到着】|0組"_qs,
          u"到着の予定はありません。"_qs, u"【出発】|1組"_qs, u"【滞在】|1組"_qs}},
    };
    for (const auto& c : cases) {
        const std::optional<ArrivalsSheet> sheet = loadArrivalsSheet(c.day);
        ASSERT_TRUE(sheet);
        const QList<SheetRow> rows = arrivalsSheetRows(*sheet);
        EXPECT_EQ(texts(rows, SheetRow::Kind::Line), c.lines) << c.day.toString().toStdString();
        EXPECT_EQ(texts(rows, SheetRow::Kind::Title), c.titles);
    }
}

TEST_F(DaySheets, WhatCannotBeStoredIsRefusedAndChangesNothing) {
    const auto before = [&] {
        return db.rows(u"SELECT * FROM T_KVX_SYOKUJI"_qs) +
               db.rows(u"SELECT * FROM T_KVX_ARERUGI"_qs) +
               db.rows(u"SELECT * FROM T_KVX_KOMOKUSYOKU"_qs);
    };
    const QStringList stored = before();
    EXPECT_EQ(SaveItemMeals(u"1"_qs, u"000009"_qs, {1, 1, 0, false}),
              u"その区分・IDの利用項目はありません。"_qs);
    EXPECT_FALSE(SaveItemMeals(u"1"_qs, u"000001"_qs, {10, 1, 0, false}).isEmpty());
    EXPECT_FALSE(SaveItemMeals(u"1"_qs, u"000001"_qs, {-1, 1, 0, false}).isEmpty());
    EXPECT_EQ(SaveStayMeals(kSato, {9, {}, {}, {}, {}}), u"その食事場所はありません。"_qs);
    EXPECT_FALSE(SaveStayMeals(kSato, {0, {}, {}, {}, QString(201, u'あ')}).isEmpty());
    EXPECT_EQ(SaveStayMeals({u"000002"_qs, QDate(2026, 12, 1), QDate(2026, 12, 2)}, {}),
              u"その宿泊はありません。"_qs);
    EXPECT_EQ(SavePersonAllergy(kYamada, {4, {6}, {}, false, {}}),
              u"その宿泊の宿泊者名簿に4行目はありません。"_qs);
    EXPECT_EQ(before(), stored);
}

} // namespace
} // namespace kvx
