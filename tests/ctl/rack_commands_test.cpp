// kvxctl rack, assign, unassign, room-status and print cleaning on a database of an earlier
// version: the start gives the stays' nights their rooms, the moves show on the chart, and a
// refused move changes nothing.
#include "support/ctl_database.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class RackCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // 佐藤 was booked into 萩の間 on a night 山田 holds it.
        ASSERT_TRUE(test::InitDatabaseWith(
            dir,
            QStringLiteral(
                "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')\n"
                "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000002', '佐藤', '花子')\n"
                "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000003', '鈴木', '一郎')\n"
                "INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000001', '萩の間', 2)\n"
                "INSERT INTO T_KVX_ROOM (ID, ROOMNAME, USERNUM) VALUES ('000002', '桐の間', 4)\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                "CREDATE) VALUES ('000001', #2026/12/12#, 2, #2026/12/14#, 2, 0, '000001', "
                "#2026/11/01#)\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                "CREDATE) VALUES ('000002', #2026/12/13#, 1, #2026/12/14#, 1, 1, '000001', "
                "#2026/11/02#)\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, ROOM, "
                "CREDATE) VALUES ('000003', #2026/12/12#, 1, #2026/12/13#, 3, 0, '000002', "
                "#2026/11/03#)\n")));
    }
    test::CtlRun run(const QStringList& args) { return test::runKvxctl(dir.path(), args); }
    QStringList rack() {
        const test::CtlRun r = run({u"rack"_qs, u"2026/12/12"_qs, u"3"_qs});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.split(u'\n', Qt::SkipEmptyParts);
    }

    test::TempAppDir dir;
};

const QString kHeader = u"部屋\t12/12\t12/13\t12/14\t状態"_qs;

TEST_F(RackCommands, MovesShowOnTheChartAndARefusedOneChangesNothing) {
    const test::CtlRun first = run({u"rack"_qs, u"2026/12/12"_qs, u"3"_qs});
    EXPECT_TRUE(first.err.contains(u"重なっていた1泊分"_qs)) << first.err.toStdString();
    const QStringList upgraded = {kHeader, u"重複\t.\t000002\t.\t"_qs,
                                  u"萩の間\t000001\t000001\t.\t清掃済"_qs,
                                  u"桐の間\t000003\t.\t.\t清掃済"_qs};
    EXPECT_EQ(first.out.split(u'\n', Qt::SkipEmptyParts), upgraded);

    const struct {
        QStringList args;
        int exitCode;
        const char16_t* told; // part of standard error
        QStringList chart;    // after it
    } steps[] = {
        {{u"assign"_qs, u"000002"_qs, u"2026/12/13"_qs, u"萩の間"_qs},
         1,
         u"萩の間の12/13は山田太郎様が利用しています。--swap で部屋を入れ替えられます。",
         upgraded},
        {{u"assign"_qs, u"000001"_qs, u"2026/12/12"_qs, u"000002"_qs, u"--from"_qs,
          u"2026/12/13"_qs},
         0,
         u"",
         {kHeader, u"重複\t.\t000002\t.\t"_qs, u"萩の間\t000001\t.\t.\t清掃済"_qs,
          u"桐の間\t000003\t000001\t.\t清掃済"_qs}},
        {{u"assign"_qs, u"000002"_qs, u"2026/12/13"_qs, u"萩の間"_qs},
         0,
         u"",
         {kHeader, u"萩の間\t000001\t000002\t.\t清掃済"_qs,
          u"桐の間\t000003\t000001\t.\t清掃済"_qs}},
        {{u"assign"_qs, u"000003"_qs, u"2026/12/12"_qs, u"萩の間"_qs},
         1,
         u"萩の間の12/12は山田太郎様が利用しています。",
         {kHeader, u"萩の間\t000001\t000002\t.\t清掃済"_qs,
          u"桐の間\t000003\t000001\t.\t清掃済"_qs}},
        {{u"assign"_qs, u"000003"_qs, u"2026/12/12"_qs, u"萩の間"_qs, u"--swap"_qs},
         0,
         u"",
         {kHeader, u"萩の間\t000003\t000002\t.\t清掃済"_qs,
          u"桐の間\t000001\t000001\t.\t清掃済"_qs}},
        {{u"unassign"_qs, u"000001"_qs, u"2026/12/12"_qs, u"--from"_qs, u"2026/12/13"_qs},
         0,
         u"",
         {kHeader, u"部屋なし\t.\t000001\t.\t"_qs, u"萩の間\t000003\t000002\t.\t清掃済"_qs,
          u"桐の間\t000001\t.\t.\t清掃済"_qs}},
        {{u"assign"_qs, u"000009"_qs, u"2026/12/12"_qs, u"萩の間"_qs},
         1,
         u"その日にチェックインする宿泊がありません",
         {kHeader, u"部屋なし\t.\t000001\t.\t"_qs, u"萩の間\t000003\t000002\t.\t清掃済"_qs,
          u"桐の間\t000001\t.\t.\t清掃済"_qs}},
    };
    for (const auto& step : steps) {
        const test::CtlRun r = run(step.args);
        EXPECT_EQ(r.exitCode, step.exitCode) << step.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(step.told))) << r.err.toStdString();
        EXPECT_EQ(rack(), step.chart) << step.args.join(u' ').toStdString();
    }

    // The day 佐藤 leaves 萩の間 and 山田 the lane: 萩の間 waits to be cleaned, and so does
    // 桐の間, which 山田 left the day before and nobody has cleaned since.
    const test::CtlRun sheet = run({u"print"_qs, u"cleaning"_qs, u"2026/12/14"_qs, u"--cells"_qs});
    EXPECT_EQ(sheet.exitCode, 0) << sheet.err.toStdString();
    EXPECT_EQ(sheet.out.split(u'\n', Qt::SkipEmptyParts),
              QStringList({u"部屋\t状態\t出発\t人数\t到着\t人数\t確認"_qs,
                           u"萩の間\t未清掃\t佐藤花子様\t大人1 子供1\t\t\t"_qs,
                           u"桐の間\t未清掃\t\t\t\t\t"_qs}));
    // A relative file is the caller's, from the folder kvxctl was started in.
    QTemporaryDir caller;
    const QString started = QDir::currentPath();
    QDir::setCurrent(caller.path());
    const test::CtlRun printed =
        run({u"print"_qs, u"cleaning"_qs, u"2026/12/14"_qs, u"--pdf"_qs, u"cleaning.pdf"_qs});
    QDir::setCurrent(started);
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString pdf = caller.filePath(u"cleaning.pdf"_qs);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(dir.file(u"cleaning.pdf"_qs)));
    QProcess text;
    text.start(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char16_t* expected : {u"客室清掃表", u"2026年12月14日（月）", u"確認", u"萩の間",
                                     u"佐藤花子様", u"大人1 子供1", u"- 1 / 1 ページ -"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(expected))) << page.toStdString();

    // A room deleted from the master keeps its nights, shown in the lane until moved.
    ASSERT_EQ(test::runKvxctl(dir.path(), {u"sql"_qs},
                              "DELETE FROM T_KVX_ROOM WHERE ROOMNAME = '桐の間'\n")
                  .exitCode,
              0);
    EXPECT_EQ(rack(), QStringList({kHeader, u"部屋なし\t.\t000001\t.\t"_qs,
                                   u"削除済の部屋\t000001\t.\t.\t"_qs,
                                   u"萩の間\t000003\t000002\t.\t清掃済"_qs}));
}

TEST_F(RackCommands, ARoomStoppedFromTodayTakesNoStayAndShowsWhy) {
    const QDate today = QDate::currentDate();
    const QString day = today.toString(u"yyyy/MM/dd"_qs);
    const QString until = today.addDays(3).toString(u"yyyy/MM/dd"_qs);
    ASSERT_TRUE(test::runKvxctl(dir.path(), {u"sql"_qs},
                                (u"INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, "
                                 "NINZU2, CREDATE) VALUES ('000003', #"_qs +
                                 day + u"#, 1, #"_qs + today.addDays(1).toString(u"yyyy/MM/dd"_qs) +
                                 u"#, 1, 0, #"_qs + day + u"#)\n"_qs)
                                    .toUtf8())
                    .exitCode == 0);
    const struct {
        QStringList args;
        int exitCode;
    } refused[] = {
        {{u"room-status"_qs, u"桐の間"_qs, u"清掃中"_qs}, 2},
        {{u"room-status"_qs, u"桐の間"_qs, u"清掃済"_qs, u"--reason"_qs, u"x"_qs}, 2},
        {{u"room-status"_qs, u"離れ"_qs, u"清掃済"_qs}, 1},
    };
    for (const auto& r : refused)
        EXPECT_EQ(run(r.args).exitCode, r.exitCode) << r.args.join(u' ').toStdString();
    EXPECT_EQ(run({u"room-status"_qs, u"桐の間"_qs, u"使用停止"_qs, u"--until"_qs, until,
                   u"--reason"_qs, u"空調故障"_qs})
                  .exitCode,
              0);
    const test::CtlRun drop = run({u"assign"_qs, u"000003"_qs, day, u"桐の間"_qs});
    EXPECT_EQ(drop.exitCode, 1);
    EXPECT_TRUE(drop.err.contains(u"使用停止です（空調故障）"_qs)) << drop.err.toStdString();
    const test::CtlRun chart = run({u"rack"_qs, day, u"1"_qs});
    EXPECT_TRUE(chart.out.contains(u"桐の間\t.\t使用停止～"_qs + until + u"（空調故障）"_qs))
        << chart.out.toStdString();
}

} // namespace
} // namespace kvx
