// kvxctl refusal add, print refusals and purge-register on the record of refused guests.
#include "support/ctl_database.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kvx {
namespace {

QString day(QDate date) {
    return date.toString(u"yyyy/MM/dd"_qs);
}

class RefusalCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir, u"INSERT INTO T_KVX_SYAIN (NAME, KNAME) VALUES ('okami', '女将 花月')\n"_qs));
    }
    test::CtlRun run(const QStringList& args, const QByteArray& input = {}) {
        return test::runKvxctl(dir.path(), args, input);
    }
    QString count() { return run({u"sql"_qs}, "SELECT COUNT(*) AS N FROM T_KVX_KYOHI\n").out; }
    test::TempAppDir dir;
};

TEST_F(RefusalCommands, RecordsAndPrintsTheRefusalsOfAPeriod) {
    const test::CtlRun first =
        run({u"refusal"_qs, u"add"_qs, u"--date"_qs, u"2026/12/01"_qs, u"--time"_qs, u"22:10"_qs,
             u"--description"_qs, u"40代男性、黒いコート"_qs, u"--staff"_qs, u"okami"_qs,
             u"--ground"_qs, u"2"_qs, u"--reason"_qs, u"泥酔し他の客に絡んだ"_qs, u"--action"_qs,
             u"警察に連絡した"_qs});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, u"1\n"_qs);
    const test::CtlRun second =
        run({u"refusal"_qs, u"add"_qs, u"--date"_qs, u"2026/12/01"_qs, u"--time"_qs, u"09:05"_qs,
             u"--name"_qs, u"山田 太郎"_qs, u"--contact"_qs, u"090-1111-2222"_qs, u"--staff"_qs,
             u"okami"_qs, u"--ground"_qs, u"4"_qs});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, u"2\n"_qs);

    const test::CtlRun cells =
        run({u"print"_qs, u"refusals"_qs, u"2026/12/01"_qs, u"2026/12/01"_qs, u"--cells"_qs});
    ASSERT_EQ(cells.exitCode, 0) << cells.err.toStdString();
    // By time of day: the morning's before the night's, whatever was recorded first.
    EXPECT_EQ(
        cells.out.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression(u"^[A-I][23]\t"_qs)),
        (QStringList{u"A2\t2026/12/01"_qs, u"B2\t09:05"_qs, u"C2\t山田 太郎"_qs,
                     u"D2\t090-1111-2222"_qs, u"F2\t女将 花月"_qs, u"G2\t満室"_qs,
                     u"A3\t2026/12/01"_qs, u"B3\t22:10"_qs, u"E3\t40代男性、黒いコート"_qs,
                     u"F3\t女将 花月"_qs, u"G3\t違法行為・風紀"_qs, u"H3\t泥酔し他の客に絡んだ"_qs,
                     u"I3\t警察に連絡した"_qs}));

    const QString csv = dir.file(u"拒否.csv"_qs);
    ASSERT_EQ(
        run({u"print"_qs, u"refusals"_qs, u"2026/12/01"_qs, u"2026/12/31"_qs, u"--csv"_qs, csv})
            .exitCode,
        0);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(csv).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(RefusalCommands, BadInputIsToldAndNothingIsWritten) {
    const QStringList good = {u"--date"_qs,   u"2026/12/01"_qs, u"--time"_qs,   u"10:00"_qs,
                              u"--name"_qs,   u"山田"_qs,       u"--staff"_qs,  u"okami"_qs,
                              u"--ground"_qs, u"2"_qs,          u"--reason"_qs, u"理由"_qs};
    // Each case replaces one option's value of `good` (or drops it when the value is empty).
    const struct {
        QString option;
        QString value;
        int exitCode;
    } cases[] = {
        {u"--date"_qs, u"2026/02/30"_qs, 1},
        {u"--date"_qs, day(QDate::currentDate().addDays(1)), 1},
        {u"--time"_qs, u"24:00"_qs, 1},
        {u"--time"_qs, u"10時"_qs, 1},
        {u"--name"_qs, QString(), 1},
        {u"--name"_qs, QString(51, u'山'), 1},
        {u"--staff"_qs, u"nobody"_qs, 1},
        {u"--staff"_qs, QString(), 1},
        {u"--ground"_qs, u"6"_qs, 1},
        {u"--ground"_qs, u"two"_qs, 1},
        {u"--reason"_qs, QString(), 1},
        {u"--reason"_qs, QString(501, u'x'), 1},
        {u"--colour"_qs, u"red"_qs, 2},
    };
    for (const auto& c : cases) {
        QStringList args = {u"refusal"_qs, u"add"_qs};
        for (qsizetype i = 0; i < good.size(); i += 2) {
            if (good[i] != c.option)
                args << good[i] << good[i + 1];
        }
        if (!c.value.isEmpty())
            args << c.option << c.value;
        const test::CtlRun r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.option.toStdString() << ' ' << c.value.toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.option.toStdString();
    }
    for (const QStringList& args :
         {QStringList{u"refusal"_qs}, QStringList{u"refusal"_qs, u"add"_qs, u"--date"_qs},
          QStringList{u"print"_qs, u"refusals"_qs, u"2026/12/31"_qs, u"2026/12/01"_qs,
                      u"--cells"_qs},
          QStringList{u"print"_qs, u"refusals"_qs, u"2026/12/01"_qs, u"2026/12/31"_qs}}) {
        const test::CtlRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(u' ').toStdString();
    }
    EXPECT_EQ(count(), u"n\n0\n"_qs);
}

TEST_F(RefusalCommands, AreKeptThreeYearsAndPurgedWithTheRegister) {
    const QDate latest = QDate::currentDate().addYears(-3);
    ASSERT_EQ(
        run({u"sql"_qs}, (u"INSERT INTO T_KVX_KYOHI (NO, KYOHIBI, NAME, JIYU) VALUES "
                          "(1, #"_qs +
                          day(latest.addDays(-1)) + u"#, '古い', 4)\n"_qs +
                          u"INSERT INTO T_KVX_KYOHI (NO, KYOHIBI, NAME, JIYU) VALUES (2, #"_qs +
                          day(latest) + u"#, '三年目', 4)\n"_qs)
                             .toUtf8())
            .exitCode,
        0);
    // A day later than allowed removes nothing.
    EXPECT_EQ(run({u"purge-register"_qs, u"--before"_qs, day(latest.addDays(1))}).exitCode, 2);
    EXPECT_EQ(count(), u"n\n2\n"_qs);
    const test::CtlRun r = run({u"purge-register"_qs, u"--before"_qs, day(latest)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"0\n1\n0\n"_qs); // no register line, one refusal, no bath entry
    EXPECT_EQ(run({u"sql"_qs}, "SELECT NAME FROM T_KVX_KYOHI\n").out, u"NAME\n三年目\n"_qs);
}

} // namespace
} // namespace kvx
