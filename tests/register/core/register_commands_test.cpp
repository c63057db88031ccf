// kvxctl print register and purge-register on a database made by kvxctl.
#include "register_fixture.h"
#include "support/ctl_database.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class RegisterCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir,
            u"INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, NAME2, ADRS1, TELNO, "
            "ROOMNAME) VALUES ('000001', #2026/12/01#, #2026/12/03#, 1, '山田', '太郎', "
            "'東京都', '03', '萩の間')\n"
            "INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, GAIKOKU, KOKUSEKI, "
            "PASSNO, PASSIMG, SAKUJO) VALUES ('000001', #2026/12/01#, #2026/12/03#, 2, 'SMITH', "
            "1, 'US', 'X1', '0123abcd.png', #2026/12/05#)\n"
            "INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1) VALUES ('000002', "
            "#2026/11/30#, #2026/12/01#, 1, '佐藤')\n"
            "INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1) VALUES ('000003', "
            "#2019/04/01#, #2019/04/02#, 1, '鈴木')\n"_qs));
    }
    test::CtlRun run(const QStringList& args, const QByteArray& input = {}) {
        return test::runKvxctl(dir.path(), args, input);
    }
    test::TempAppDir dir;
};

TEST_F(RegisterCommands, PrintsThePersonsArrivingInTheRange) {
    const test::CtlRun r =
        run({u"print"_qs, u"register"_qs, u"2026/12/01"_qs, u"2026/12/31"_qs, u"--cells"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), u"A1\t到着日"_qs);
    const QStringList rows = lines.filter(QRegularExpression(u"^[A-O][23]\t"_qs));
    EXPECT_EQ(rows,
              (QStringList{u"A2\t2026/12/01"_qs, u"B2\t2026/12/03"_qs, u"C2\t萩の間"_qs,
                           u"D2\t000001"_qs, u"E2\t1"_qs, u"F2\t山田　太郎"_qs, u"I2\t東京都"_qs,
                           u"J2\t03"_qs, u"A3\t2026/12/01"_qs, u"B3\t2026/12/03"_qs,
                           u"D3\t000001"_qs, u"E3\t2"_qs, u"F3\tSMITH"_qs, u"L3\tアメリカ合衆国"_qs,
                           u"M3\tX1"_qs, u"N3\t有"_qs, u"O3\t削除された宿泊（2026/12/05）"_qs}));
    EXPECT_TRUE(lines.filter(u"佐藤"_qs).isEmpty()) << "arrived the day before the range";
}

TEST_F(RegisterCommands, WritesTheCsvReadableOnlyByTheInn) {
    const QString csv = dir.file(u"名簿.csv"_qs);
    const test::CtlRun r =
        run({u"print"_qs, u"register"_qs, u"2026/11/30"_qs, u"2026/12/01"_qs, u"--csv"_qs, csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(test::fileMode(csv), 0600);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.count(u"\r\n"_qs), 4);
    EXPECT_FALSE(text.contains(u"0123abcd"_qs));
}

TEST_F(RegisterCommands, RefusesWhatItCannotDo) {
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{u"print"_qs, u"register"_qs, u"2026/12/01"_qs, u"2026/12/31"_qs}, 2},
        {{u"print"_qs, u"register"_qs, u"2026/12/01"_qs, u"--cells"_qs}, 2},
        {{u"print"_qs, u"register"_qs, u"2026/12/31"_qs, u"2026/12/01"_qs, u"--cells"_qs}, 2},
        {{u"print"_qs, u"register"_qs, u"2026/02/30"_qs, u"2026/12/01"_qs, u"--cells"_qs}, 2},
        {{u"print"_qs, u"register"_qs, u"2026/12/01"_qs, u"2026/12/31"_qs, u"--cells"_qs,
          u"--csv"_qs, u"x.csv"_qs},
         2},
        {{u"print"_qs, u"register"_qs, u"2025/01/01"_qs, u"2025/12/31"_qs, u"--cells"_qs}, 1},
        {{u"purge-register"_qs}, 2},
        {{u"purge-register"_qs, u"--before"_qs, u"2026/13/01"_qs}, 2},
        {{u"purge-register"_qs, u"--before"_qs,
          QDate::currentDate().addYears(-3).addDays(1).toString(u"yyyy/MM/dd"_qs)},
         2},
    };
    for (const auto& c : cases) {
        const test::CtlRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(u' ').toStdString();
    }
    // None of them removed anything.
    EXPECT_EQ(run({u"purge-register"_qs, u"--before"_qs, u"2019/01/01"_qs}).out, u"0\n0\n0\n"_qs);
    EXPECT_EQ(run({u"sql"_qs}, "SELECT COUNT(*) AS N FROM T_KVX_MEIBO\n").out, u"n\n4\n"_qs);
}

TEST_F(RegisterCommands, PurgeAsksNothingAndPrintsTheCount) {
    const test::CtlRun r = run({u"purge-register"_qs, u"--before"_qs,
                                QDate::currentDate().addYears(-3).toString(u"yyyy/MM/dd"_qs)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"1\n0\n0\n"_qs); // the register lines, the refusals, the bath log
    EXPECT_EQ(run({u"sql"_qs}, "SELECT NAME1 FROM T_KVX_MEIBO ORDER BY CKIDATE, LNO\n")
                  .out.split(u'\n', Qt::SkipEmptyParts),
              (QStringList{u"NAME1"_qs, u"佐藤"_qs, u"山田"_qs, u"SMITH"_qs}));
}

} // namespace
} // namespace kvx
