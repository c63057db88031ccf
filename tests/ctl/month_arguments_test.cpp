// Every month argument of kvxctl: what is not a month yyyy/mm gets the command's usage line,
// before any query (a negative year once reached SQLite as a broken date).
#include "support/ctl_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(MonthArguments, WhatIsNoMonthGetsTheUsageLine) {
    test::TempAppDir dir;
    ASSERT_TRUE(test::InitDatabaseWith(dir, QString()));
    const struct {
        QStringList args; // "M" stands for the month tried
        const char* usage;
    } commands[] = {
        {{u"calendar"_qs, u"M"_qs}, "usage: kvxctl calendar yyyy/mm"},
        {{u"print"_qs, u"lodgingtax"_qs, u"M"_qs, u"--cells"_qs},
         "usage: kvxctl print lodgingtax yyyy/mm"},
        {{u"print"_qs, u"bathtax"_qs, u"M"_qs, u"--cells"_qs},
         "usage: kvxctl print bathtax yyyy/mm"},
        {{u"print"_qs, u"sales"_qs, u"M"_qs, u"2026/02"_qs, u"--cells"_qs},
         "usage: kvxctl print sales FROM TO"},
        {{u"print"_qs, u"sales"_qs, u"2026/01"_qs, u"M"_qs, u"--cells"_qs},
         "usage: kvxctl print sales FROM TO"},
    };
    const char16_t* const badMonths[] = {
        u"-2026/01",   u"+2026/01", u"2026/13",       u"2026/0",  u"20261",   u"",
        u"9999999/01", u"1899/12",  u"２０２６/０１", u"2026-01", u"2026/1x",
    };
    for (const auto& command : commands) {
        for (const char16_t* bad : badMonths) {
            QStringList args = command.args;
            args.replace(args.indexOf(u"M"_qs), QString::fromUtf16(bad));
            const test::CtlRun r = test::runKvxctl(dir.path(), args);
            const std::string call = args.join(u' ').toStdString();
            EXPECT_EQ(r.exitCode, 2) << call;
            EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(command.usage))) << call << "\n"
                                                                            << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << call;
        }
    }
}

// The business figures' year and the survey's month: beyond what the dates hold (the figures
// read to the day after) is no year or month either, told before any query.
TEST(MonthArguments, AYearOrMonthWhoseFiguresPassTheLastDateGetsTheUsageLine) {
    test::TempAppDir dir;
    ASSERT_TRUE(test::InitDatabaseWith(dir, QString()));
    const struct {
        QStringList args;
        const char* usage;
    } calls[] = {
        {{u"print"_qs, u"stats"_qs, u"9999"_qs, u"--cells"_qs},
         "usage: kvxctl --home DIR print stats yyyy"},
        {{u"print"_qs, u"stats"_qs, u"0"_qs, u"--cells"_qs},
         "usage: kvxctl --home DIR print stats yyyy"},
        {{u"print"_qs, u"stats"_qs, u"99999"_qs, u"--cells"_qs},
         "usage: kvxctl --home DIR print stats yyyy"},
        {{u"print"_qs, u"survey"_qs, u"9999/12"_qs, u"--cells"_qs},
         "usage: kvxctl --home DIR print survey yyyy/mm"},
        {{u"print"_qs, u"survey"_qs, u"2026/13"_qs, u"--cells"_qs},
         "usage: kvxctl --home DIR print survey yyyy/mm"},
    };
    for (const auto& call : calls) {
        const test::CtlRun r = test::runKvxctl(dir.path(), call.args);
        const std::string text = call.args.join(u' ').toStdString();
        EXPECT_EQ(r.exitCode, 2) << text << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(call.usage))) << text << "\n"
                                                                     << r.err.toStdString();
    }
}

} // namespace
} // namespace kvx
