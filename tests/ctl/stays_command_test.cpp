// kvxctl stays: the stay list of a date as text, settled stays only with --all.
#include "support/ctl_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// The first line of every stays listing, with 13 tab-separated columns. Each expected output below
// starts with it.
const QString kHeader = u"ID\t顧客名\tチェックイン日\tチェックアウト日\t泊数\t大人人数\t子供人数\t"
                        u"入込\t交通手段\t送迎\t領収書発行\t部屋\t名簿"_qs;

// Fixture with two stays around 03/05. Stay 000001 runs 03/01–03/05 with a receipt issued
// (RYOSYUDT set). Stay 000002 runs 03/05–03/06 and has no receipt line.
class StaysCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir,
            QStringLiteral(
                "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')\n"
                "INSERT INTO T_KVX_USER (ID, NAME1) VALUES ('000002', '佐藤')\n"
                "INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('000001', '萩の間')\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, IRIKOMI, NINZU1, NINZU2, "
                "KOTU, SOGEI, ROOM) VALUES ('000001', #2026/03/01#, 4, #2026/03/05#, '駅', 2, 1, "
                "1, "
                "1, '000001')\n"
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, RYOSYUNO, RYOSYUDT) "
                "VALUES ('000001', #2026/03/01#, #2026/03/05#, '1', 1, 1, #2026/03/05#)\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, KOTU, "
                "SOGEI) VALUES ('000002', #2026/03/05#, 1, #2026/03/06#, 1, 0, 3, 0)\n")));
    }

    // Temporary directory holding the database each stays run reads.
    test::TempAppDir dir;
};

// Without --all only the unsettled stay is listed. With --all the settled one comes too, first.
// --all may come before the date, an unpadded date is accepted, and 03/04 lies only inside the
// first stay. A date with no stay gives the header alone.
TEST_F(StaysCommandTest, ListsTheDatesStaysAsTheWindowShowsThem) {
    // The name joins NAME1 and NAME2, and ROOM 000001 is shown by its room name. Stay 000002 has
    // no NAME2 and no room, so those fields are empty.
    const QString settled =
        u"000001\t山田太郎\t2026/03/01\t2026/03/05\t4\t2\t1\t駅\t電車\t要\t　済　\t萩の間\t未記入"_qs;
    const QString open =
        u"000002\t佐藤\t2026/03/05\t2026/03/06\t1\t1\t0\t\tその他\t不要\t　未　\t\t未記入"_qs;
    const struct {
        QStringList args;
        QStringList lines;
    } cases[] = {
        {{u"2026/03/05"_qs}, {kHeader, open}},
        {{u"2026/03/05"_qs, u"--all"_qs}, {kHeader, settled, open}},
        {{u"--all"_qs, u"2026/3/4"_qs}, {kHeader, settled}},
        {{u"2026/03/07"_qs}, {kHeader}},
    };
    for (const auto& t : cases) {
        const test::CtlRun r = test::runKvxctl(dir.path(), QStringList{u"stays"_qs} + t.args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // SkipEmptyParts drops the empty piece after the final newline, so whole outputs compare
        // as lists of lines.
        EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts), t.lines)
            << t.args.join(u' ').toStdString();
    }
}

// Exit code 2 and the usage line for a missing date, an impossible date, --all alone and a second
// date.
TEST_F(StaysCommandTest, RefusesWhatIsNoDate) {
    for (const QStringList& args : {QStringList{u"stays"_qs},
                                    {u"stays"_qs, u"2026/02/30"_qs},
                                    {u"stays"_qs, u"--all"_qs},
                                    {u"stays"_qs, u"2026/03/05"_qs, u"2026/03/06"_qs}}) {
        const test::CtlRun r = test::runKvxctl(dir.path(), args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(u"usage: kvxctl stays yyyy/mm/dd [--all]"_qs));
    }
}

} // namespace
} // namespace kvx
