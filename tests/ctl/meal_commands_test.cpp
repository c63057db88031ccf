// kvxctl item-meals, stay-meals, allergy, meal-places and print meals / arrivals end to end: what
// they set prints on the day's sheets, a bad argument or value changes nothing, and the kitchen's
// PDF carries the allergy beside its room (one LibreOffice render).
#include "support/ctl_database.h"
#include "support/pdf_text.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

class MealCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir,
            QStringLiteral(
                "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')\n"
                "INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000001', '萩の間', 4)\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                "KOTU, SOGEI) VALUES ('000001', #2026/12/12#, 1, #2026/12/13#, 2, 0, '000001', "
                "2, 1)\n"
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                "RYOSYUNO) VALUES ('000001', #2026/12/12#, #2026/12/13#, '1', 1, '000001', "
                "15000, 2, 1)\n"
                "INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, NAME2) VALUES "
                "('000001', #2026/12/12#, #2026/12/13#, 1, '山田', '太郎')\n")));
    }
    test::CtlRun run(const QStringList& args) { return test::runKvxctl(dir.path(), args); }
    QString tables() {
        const test::CtlRun r =
            test::runKvxctl(dir.path(), {u"sql"_qs},
                            "SELECT * FROM T_KVX_KOMOKUSYOKU\nSELECT * FROM T_KVX_SYOKUJI\n"
                            "SELECT * FROM T_KVX_ARERUGI\nSELECT * FROM T_KVX_SYOKUJISET\n"
                            "SELECT * FROM T_KVX_SYOKUBASYO\n");
        return r.out;
    }

    test::TempAppDir dir;
};

TEST_F(MealCommands, WhatIsSetPrintsOnTheSheetsAndBadInputChangesNothing) {
    const QString day = u"2026/12/12"_qs;
    EXPECT_TRUE(run({u"print"_qs, u"meals"_qs, day, u"--cells"_qs})
                    .out.contains(u"この日の食事はありません。"_qs));
    for (const QStringList& args :
         {QStringList{u"item-meals"_qs, u"1"_qs, u"000001"_qs, u"--dinner"_qs, u"1"_qs,
                      u"--breakfast"_qs, u"1"_qs},
          QStringList{u"stay-meals"_qs, u"000001"_qs, day, u"--place"_qs, u"宴会場"_qs,
                      u"--dinner"_qs, u"18:30"_qs, u"--pickup"_qs, u"15:00"_qs, u"--note"_qs,
                      u"記念日"_qs},
          QStringList{u"allergy"_qs, u"000001"_qs, day, u"1"_qs, u"卵"_qs, u"ピーナッツ"_qs,
                      u"--text"_qs, u"キウイ"_qs}}) {
        const test::CtlRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << args.join(u' ').toStdString() << r.err.toStdString();
    }
    const QString before = tables();
    const struct {
        QStringList args;
        int exitCode;
    } refused[] = {
        {{u"item-meals"_qs, u"1"_qs, u"000001"_qs, u"--dinner"_qs, u"x"_qs}, 2},
        {{u"item-meals"_qs, u"1"_qs, u"000001"_qs, u"--dinner"_qs, u"10"_qs}, 1},
        {{u"item-meals"_qs, u"1"_qs, u"000099"_qs, u"--dinner"_qs, u"1"_qs}, 1},
        {{u"stay-meals"_qs, u"000001"_qs, u"2026/13/01"_qs}, 2},
        {{u"stay-meals"_qs, u"000001"_qs, day, u"--dinner"_qs, u"25:00"_qs}, 2},
        {{u"stay-meals"_qs, u"000001"_qs, day, u"--place"_qs, u"屋上"_qs}, 1},
        {{u"stay-meals"_qs, u"000001"_qs, u"2026/12/11"_qs, u"--note"_qs, u"x"_qs}, 1},
        {{u"allergy"_qs, u"000001"_qs, day, u"1"_qs, u"まつたけ"_qs}, 1},
        {{u"allergy"_qs, u"000001"_qs, day, u"2"_qs, u"卵"_qs}, 1},
        {{u"allergy"_qs, u"000001"_qs, day}, 2},
        {{u"meal-defaults"_qs, u"--dinner"_qs, u"6pm"_qs}, 2},
        {{u"meal-places"_qs, u"remove"_qs, u"3"_qs}, 1}, // the stay's place
        {{u"meal-places"_qs, u"remove"_qs, u"9"_qs}, 1},
        {{u"meal-places"_qs, u"add"_qs, u"食事処"_qs}, 1},
        {{u"meal-places"_qs, u"rename"_qs, u"2"_qs, u" "_qs}, 1},
        {{u"meal-places"_qs, u"rename"_qs, u"二"_qs, u"広間"_qs}, 2},
        {{u"print"_qs, u"meals"_qs, day}, 2},
        {{u"print"_qs, u"arrivals"_qs, u"2026/12/32"_qs, u"--cells"_qs}, 2},
    };
    for (const auto& c : refused) {
        const test::CtlRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(u' ').toStdString();
    }
    EXPECT_EQ(tables(), before) << "a refusal changes nothing";

    const test::CtlRun meals = run({u"print"_qs, u"meals"_qs, day, u"--cells"_qs});
    EXPECT_TRUE(meals.out.contains(
        u"18:30\t萩の間\t山田太郎様\t2\t0\t1泊2食（大人）×2\t宴会場\t\t記念日\n"_qs))
        << meals.out.toStdString();
    EXPECT_TRUE(meals.out.contains(
        u"\t萩の間\t　山田　太郎様\t\t\t\t\tアレルギー：卵・落花生／その他：キウイ\t\n"_qs));
    EXPECT_TRUE(meals.out.contains(u"夕食\t合計\t\t2\t0\t2\n"_qs));
    // A place renamed prints under its new name on the stays that chose it.
    EXPECT_EQ(run({u"meal-places"_qs, u"rename"_qs, u"3"_qs, u"大広間"_qs}).exitCode, 0);
    EXPECT_TRUE(run({u"print"_qs, u"meals"_qs, day, u"--cells"_qs})
                    .out.contains(u"1泊2食（大人）×2\t大広間\t"_qs));
    const test::CtlRun arrivals = run({u"print"_qs, u"arrivals"_qs, day, u"--cells"_qs});
    EXPECT_TRUE(arrivals.out.contains(u"萩の間\t山田太郎様\t2\t0\t1泊\tバス\t要\t15:00\t"_qs))
        << arrivals.out.toStdString();

    const QString pdf = dir.file(u"調理場連絡表.pdf"_qs);
    const test::CtlRun printed = run({u"print"_qs, u"meals"_qs, day, u"--pdf"_qs, pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(u"調理場連絡表2026年12月12日（土）"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"萩の間山田太郎様アレルギー：卵・落花生／その他：キウイ"_qs))
        << text.toStdString();
}

} // namespace
} // namespace kvx
