// kvxctl bath, bathlog and print bathlog: the warnings asked about before an entry is kept,
// the monthly printout marking them, every bad input refused with nothing written, and the
// entries purged with the register after three years.
#include "support/ctl_database.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kvx {
namespace {

QString day(QDate date) {
    return date.toString(u"yyyy/MM/dd"_qs);
}

class BathCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir, u"INSERT INTO T_KVX_SYAIN (NAME, KNAME) VALUES ('sato', '佐藤 花子')\n"_qs));
        ASSERT_EQ(run({u"bath"_qs, u"add"_qs, u"1"_qs, u"大浴場"_qs, u"--kind"_qs, u"循環式"_qs,
                       u"--change-days"_qs, u"7"_qs})
                      .exitCode,
                  0);
    }
    test::CtlRun run(const QStringList& args, const QByteArray& input = {}) {
        return test::runKvxctl(dir.path(), args, input);
    }
    test::CtlRun log(QDate date, const QString& time, const QStringList& more) {
        return run(QStringList{u"bathlog"_qs, u"add"_qs, u"1"_qs, day(date), u"--time"_qs, time,
                               u"--staff"_qs, u"sato"_qs} +
                   more);
    }
    QString entries() {
        return run({u"sql"_qs}, "SELECT COUNT(*) AS N FROM T_KVX_YOKUSOLOG\n").out;
    }
    test::TempAppDir dir;
    // A month wholly past, so that none of its days is still to come.
    const QDate month = QDate::currentDate().addMonths(-1).addDays(1 - QDate::currentDate().day());
};

TEST_F(BathCommands, AWarningIsAskedAboutAndMarkedOnThePrintout) {
    ASSERT_EQ(log(month, u"10:00"_qs, {u"--chlorine"_qs, u"0.5"_qs, u"--changed"_qs}).exitCode, 0);
    const struct {
        int day;
        QString chlorine;
        const char16_t* warning; // in the message and, by its mark, on the printout
    } cases[] = {
        {0, u"1.01"_qs, u"【基準外】大浴場 の遊離残留塩素 1.01 mg/L は基準（0.40～1.00 mg/L）"},
        {0, u"0.39"_qs, u"【基準外】"},
        // Seven days after the change is still in time; the eighth is overdue.
        {8, u"0.5"_qs, u"【換水期限超過】大浴場 は前回の換水（"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chlorine.toStdString());
        const QStringList args{u"--chlorine"_qs, c.chlorine};
        const test::CtlRun asked = log(month.addDays(c.day), u"16:00"_qs, args);
        EXPECT_EQ(asked.exitCode, 1);
        EXPECT_TRUE(asked.err.contains(QString::fromUtf16(c.warning))) << asked.err.toStdString();
        EXPECT_TRUE(asked.err.contains(u"--accept"_qs));
        EXPECT_EQ(entries(), u"n\n1\n"_qs);
    }
    ASSERT_EQ(log(month.addDays(7), u"10:00"_qs, {u"--chlorine"_qs, u"0.4"_qs}).exitCode, 0);
    ASSERT_EQ(
        log(month.addDays(8), u"10:00"_qs, {u"--chlorine"_qs, u"1.2"_qs, u"--accept"_qs}).exitCode,
        0);
    const test::CtlRun cells =
        run({u"print"_qs, u"bathlog"_qs, month.toString(u"yyyy/MM"_qs), u"--cells"_qs});
    ASSERT_EQ(cells.exitCode, 0) << cells.err.toStdString();
    const QStringList notes = cells.out.split(u'\n').filter(QRegularExpression(u"^G\\d+\t"_qs));
    // The change day complete but for its second measurement; days 2 to 7 unrecorded; day 8
    // within limits; day 9 both overdue and out of limits.
    EXPECT_EQ(notes.value(1), u"G3\t測定回数不足（1/2回）"_qs);
    EXPECT_EQ(notes.value(2), u"G4\t記録なし"_qs);
    EXPECT_EQ(notes.value(8), u"G10\t測定回数不足（1/2回）"_qs);
    EXPECT_EQ(notes.value(9), u"G11\t基準外・換水期限超過・測定回数不足（1/2回）"_qs);
}

TEST_F(BathCommands, BadInputWritesNothing) {
    const QDate tomorrow = QDate::currentDate().addDays(1);
    const struct {
        QStringList args;
        int exitCode;
        const char16_t* told; // part of the message; null for the usage line
    } cases[] = {
        {{u"bathlog"_qs}, 2, nullptr},
        {{u"bathlog"_qs, u"add"_qs, u"1"_qs, day(month), u"--bogus"_qs}, 2, nullptr},
        {{u"bathlog"_qs, u"add"_qs, u"1"_qs, day(month), u"--time"_qs}, 2, nullptr},
        {{u"bathlog"_qs, u"add"_qs, u"1"_qs, day(tomorrow), u"--time"_qs, u"10:00"_qs,
          u"--staff"_qs, u"sato"_qs, u"--cleaned"_qs},
         1,
         u"未来の日付"},
        {{u"bathlog"_qs, u"add"_qs, u"1"_qs, day(month), u"--time"_qs, u"24:00"_qs, u"--staff"_qs,
          u"sato"_qs, u"--cleaned"_qs},
         1,
         u"時刻は hh:mm"},
        {{u"bathlog"_qs, u"add"_qs, u"1"_qs, day(month), u"--time"_qs, u"10:00"_qs, u"--staff"_qs,
          u"sato"_qs, u"--chlorine"_qs, u"0,5"_qs},
         1,
         u"遊離残留塩素は"},
        {{u"bathlog"_qs, u"add"_qs, u"1"_qs, day(month), u"--time"_qs, u"10:00"_qs, u"--staff"_qs,
          u"sato"_qs},
         1,
         u"いずれかを記録"},
        {{u"bathlog"_qs, u"add"_qs, u"9"_qs, day(month), u"--time"_qs, u"10:00"_qs, u"--staff"_qs,
          u"sato"_qs, u"--cleaned"_qs},
         1,
         u"浴槽 9 は浴槽マスタにありません"},
        {{u"bathlog"_qs, u"add"_qs, u"1"_qs, day(month), u"--time"_qs, u"10:00"_qs, u"--staff"_qs,
          u"nobody"_qs, u"--cleaned"_qs},
         1,
         u"社員マスタにありません"},
        {{u"bath"_qs, u"add"_qs, u"2"_qs, u"露天"_qs, u"--kind"_qs, u"温泉"_qs, u"--change-days"_qs,
          u"1"_qs},
         1,
         u"循環式 または 掛け流し"},
        {{u"bath"_qs, u"add"_qs, u"2"_qs, u"露天"_qs, u"--kind"_qs, u"掛け流し"_qs,
          u"--change-days"_qs, u"1"_qs, u"--chlorine"_qs, u"1.0-0.4"_qs},
         1,
         u"下限を上限以下"},
        {{u"bath"_qs, u"add"_qs, u"2"_qs, u"露天"_qs, u"--kind"_qs, u"掛け流し"_qs,
          u"--change-days"_qs, u"0"_qs},
         1,
         u"換水の間隔"},
        {{u"bath"_qs, u"add"_qs, u"2"_qs, u"露天"_qs}, 2, nullptr},
        {{u"print"_qs, u"bathlog"_qs, u"2026/13"_qs, u"--cells"_qs}, 2, nullptr},
        {{u"print"_qs, u"bathlog"_qs, month.toString(u"yyyy/MM"_qs)}, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const test::CtlRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.told)
            EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.told))) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.contains(u"usage:"_qs)) << r.err.toStdString();
    }
    EXPECT_EQ(entries(), u"n\n0\n"_qs);
    EXPECT_EQ(run({u"sql"_qs}, "SELECT CODE FROM T_KVX_YOKUSO\n").out, u"CODE\n1\n"_qs);
}

TEST_F(BathCommands, EntriesAreKeptThreeYearsAndPurgedWithTheRegister) {
    const QDate latest = QDate::currentDate().addYears(-3);
    QByteArray inserts;
    for (const QDate date : {latest.addDays(-1), latest})
        inserts += (u"INSERT INTO T_KVX_YOKUSOLOG (CODE, HIDUKE, JIKOKU, SEISO, TANTO) VALUES "
                    "(1, #"_qs +
                    day(date) + u"#, '10:00', 1, 'sato')\n"_qs)
                       .toUtf8();
    ASSERT_EQ(run({u"sql"_qs}, inserts).exitCode, 0);
    ASSERT_EQ(entries(), u"n\n2\n"_qs);
    const test::CtlRun r = run({u"purge-register"_qs, u"--before"_qs, day(latest)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"0\n0\n1\n"_qs);
    EXPECT_EQ(entries(), u"n\n1\n"_qs);
}

} // namespace
} // namespace kvx
