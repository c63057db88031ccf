// kvxctl calendar: the calendar's month as text, for support staff and scripts.
#include "support/ctl_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// The database holds a two-night stay in room 101 from 2026/01/30 to 02/01 for user 000001, a
// zero-night visit on 01/31 with no room for user 000002, and a holiday on 01/12.
class CalendarCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir, QStringLiteral(
                     "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')\n"
                     "INSERT INTO T_KVX_USER (ID, NAME1) VALUES ('000002', '佐藤')\n"
                     "INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('000001', '101')\n"
                     "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                     "SOGEI) VALUES ('000001', #2026/01/30#, 2, #2026/02/01#, 2, 1, '000001', 1)\n"
                     "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                     "SOGEI) VALUES ('000002', #2026/01/31#, 0, #2026/01/31#, 1, 0, NULL, 0)\n"
                     "INSERT INTO T_KVX_HOLIDAY (NENDO, HOLDATE, HOLNAME) VALUES "
                     "(2025, #2026/01/12#, '成人の日')\n")));
    }

    test::TempAppDir dir;
};

TEST_F(CalendarCommandTest, OneLinePerDayWithItsColourAndStayLines) {
    const test::CtlRun r = test::runKvxctl(dir.path(), {u"calendar"_qs, u"2026/01"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // There is one line per day of January, and no more.
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[0], u"2026/01/01\t#FFFFFF"_qs);
    // 2026/01/03 is a Saturday, which gives #80FFFF. The 4th is a Sunday and the 12th is a listed
    // holiday, and both give #FF80C0. The 1st is not in T_KVX_HOLIDAY, so it stays #FFFFFF.
    EXPECT_EQ(lines[2], u"2026/01/03\t#80FFFF"_qs);
    EXPECT_EQ(lines[3], u"2026/01/04\t#FF80C0"_qs);
    EXPECT_EQ(lines[11], u"2026/01/12\t#FF80C0"_qs);
    // A stay line has a colour, (泊) since HAKUSU is above 0, NAME1 followed by NAME2,
    // NINZU1/NINZU2 as (2/1), and the room name. The zero-night visit on the 31st is shown as (昼)
    // in black, with no room.
    EXPECT_EQ(lines[29], u"2026/01/30\t#FFFFFF\t#0000FF:(泊) 山田太郎 (2/1)[101]"_qs);
    EXPECT_EQ(lines[30],
              u"2026/01/31\t#80FFFF\t#0000FF:(泊) 山田太郎 (2/1)[101]\t#000000:(昼) 佐藤 (1/0)"_qs);

    const test::CtlRun february = test::runKvxctl(dir.path(), {u"calendar"_qs, u"2026/2"_qs});
    // A month written without a leading zero, "2/", is accepted, and February 1 is a Sunday.
    EXPECT_EQ(february.out.section(u'\n', 0, 0), u"2026/02/01\t#FF80C0"_qs);
}

TEST_F(CalendarCommandTest, RefusesWhatIsNoMonth) {
    for (const QStringList& args : {QStringList{u"calendar"_qs},
                                    {u"calendar"_qs, u"2026/13"_qs},
                                    {u"calendar"_qs, u"2026-01"_qs},
                                    {u"calendar"_qs, u"2026/01"_qs, u"x"_qs}}) {
        const test::CtlRun r = test::runKvxctl(dir.path(), args);
        // Exit code 2 with only the usage text on stderr applies to a missing month, month 13, a
        // dash separator and an extra argument.
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(u"usage: kvxctl calendar yyyy/mm"_qs));
    }
}

} // namespace
} // namespace kvx
