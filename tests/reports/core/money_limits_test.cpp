// Amounts at and past the limits of money, printed through kvxctl as a clerk's F8 or a night
// job would: every printout refuses a figure that does not fit, says so, exits non-zero and
// writes nothing; figures just inside the limit print exactly. Damaged templates are told the
// same way.
#include "reports/fixtures/report_fixture.h"
#include "support/kvxctl_runner.h"
#include "support/zip_forge.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kGuest = u"000001"_qs;
const QString kIn = u"2024/03/15"_qs;
const QString kOut = u"2024/03/16"_qs;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MoneyLimits : public ::testing::Test {
protected:
    explicit MoneyLimits(double taxRate = 10) : inn(taxRate) {
        inn.addGuest(kGuest, u"山田"_qs, u"太郎"_qs);
        inn.addStay(kGuest, kIn, kOut);
    }
    void line(qint64 price, double quantity, const QString& kbn = u"1"_qs) {
        inn.addLine(kGuest, kIn, kOut, kbn, u"000001"_qs, price, quantity);
    }
    test::CtlRun print(const QStringList& args) {
        return test::runKvxctl(inn.appDir(), QStringList{u"print"_qs} + args);
    }
    // The three printouts that add charge lines up: the statement of receipt 1, the day's
    // sales and the month's.
    static QList<QStringList> printouts() {
        return {{u"statement"_qs, kGuest, kIn, u"1"_qs},
                {u"daily"_qs, kOut},
                {u"sales"_qs, u"2024/03"_qs, u"2024/03"_qs}};
    }
    QString database() const { return inn.appDir() + u"/kvx.mde"_qs; }

    test::ReportFixture inn;
};

TEST_F(MoneyLimits, FiguresBeyondMoneyAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::function<void()> lines;
    };
    const QList<Case> cases = {
        {"the largest price times 10", [&] { line(922337203685477, 10); }},
        {"the most negative price times 10", [&] { line(-922337203685477, 10); }},
        {"a price of 1E20",
         [&] {
             line(1, 1);
             inn.db().exec(u"UPDATE T_KVX_MEISAI SET TANKA = 1E20"_qs);
         }},
        {"a quantity of 1E300",
         [&] {
             line(1, 1);
             inn.db().exec(u"UPDATE T_KVX_MEISAI SET SURYO = 1E300"_qs);
         }},
        {"lines that fit but overflow in their total",
         [&] {
             for (int i = 0; i < 3; ++i)
                 line(400000000000000, 1);
         }},
        {"lines whose total is past even the database's integers",
         [&] {
             line(922337203685477, 10000);
             line(922337203685477, 10000);
         }},
        {"a tax that does not fit",
         [&] {
             line(900000000000000, 1);
             inn.setTaxRate(10); // 90,000,000,000,000 of tax on top
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inn.db().exec(u"DELETE FROM T_KVX_MEISAI"_qs);
        c.lines();
        // The start-time upgrades (the stays' room nights) are done before the file is compared.
        test::runKvxctl(inn.appDir(), {u"sql"_qs}, "SELECT 1 AS X\n");
        const QByteArray before = fileBytes(database());
        for (const QStringList& printout : printouts()) {
            SCOPED_TRACE(printout.join(u' ').toStdString());
            const QString pdf = inn.appDir() + u"/out.pdf"_qs;
            const test::CtlRun run = print(printout + QStringList{u"--pdf"_qs, pdf});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(u"金額が大きすぎるため計算できません。"_qs))
                << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_FALSE(QFile::exists(pdf)) << "nothing is printed";
            EXPECT_EQ(fileBytes(database()), before) << "nothing is stored";
        }
    }
}

class MoneyJustInside : public MoneyLimits {
protected:
    MoneyJustInside() : MoneyLimits(0) {}
};

TEST_F(MoneyJustInside, FiguresAtTheLimitPrintExactly) {
    struct Case {
        const char* what;
        std::function<void()> lines;
        QStringList expected; // a line each printout shows, one per printout
    };
    const QList<Case> cases = {
        {"the largest whole-yen price, untaxed",
         [&] { line(922337203685477, 1); },
         {u"J9\t922337203685477\n"_qs, u"\t922337203685477\nE"_qs, u"\t922337203685477\n"_qs}},
        {"the largest price less the largest coupon",
         [&] {
             line(922337203685477, 1);
             inn.addLine(kGuest, kIn, kOut, u"4"_qs, u"000001"_qs, 922337203685477, 1);
         },
         {u"J9\t0\n"_qs, u"E11\t922337203685477\n"_qs, u"\t922337203685477\n"_qs}},
        {"a tax whose hundredfold is beyond money while the tax is not",
         [&] {
             inn.setTaxRate(10);
             line(92233720368547, 9); // 830,103,483,316,923 and 10 % of it
         },
         {u"J9\t913113831648615\n"_qs, u"\t913113831648615\n"_qs, u"\t83010348331692\n"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inn.db().exec(u"DELETE FROM T_KVX_MEISAI"_qs);
        inn.setTaxRate(0);
        c.lines();
        const QList<QStringList> all = printouts();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const test::CtlRun run = print(all[i] + QStringList{u"--cells"_qs});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(run.out.contains(c.expected[i])) << all[i].join(u' ').toStdString() << "\n"
                                                         << run.out.toStdString();
        }
    }
}

TEST_F(MoneyLimits, ADamagedTemplateIsToldAndLeftAsItWas) {
    line(12000, 2);
    // An entry claiming 2^60 bytes in every template a printout could open.
    QList<test::ForgedEntry> entries;
    for (test::ForgedEntry e : test::entriesOf(inn.appDir() + u"/日次売上集計表.xlsx"_qs)) {
        if (e.name.startsWith(u"xl/worksheets/sheet"_qs))
            e.claimedSize = quint64(1) << 60;
        entries.append(e);
    }
    const QByteArray damaged = test::forgeZip(entries);
    for (const QString& name :
         {u"日次売上集計表.xlsx"_qs, u"領収書ひな形A5.xlsx"_qs, u"領収書ひな形B5.xlsx"_qs}) {
        QFile file(inn.appDir() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    // The start-time upgrades (the stays' room nights) are done before the file is compared.
    test::runKvxctl(inn.appDir(), {u"sql"_qs}, "SELECT 1 AS X\n");
    const QByteArray database = fileBytes(this->database());
    const struct {
        QStringList args;
        const char* told;
    } cases[] = {
        // The cells alone would go without the issuer the template names: refused too.
        {{u"statement"_qs, kGuest, kIn, u"1"_qs, u"--cells"_qs}, "領収書のひな形を開けません。"},
        {{u"statement"_qs, kGuest, kIn, u"1"_qs, u"--pdf"_qs, u"out.pdf"_qs},
         "領収書のひな形を開けません。"},
        {{u"daily"_qs, kOut, u"--pdf"_qs, u"out.pdf"_qs}, "帳票のシートを読み込めませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const test::CtlRun run = print(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.told))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(u"が大きすぎます（上限16MiB）。"_qs)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QFile::exists(inn.appDir() + u"/out.pdf"_qs));
    }
    EXPECT_EQ(fileBytes(inn.appDir() + u"/領収書ひな形A5.xlsx"_qs), damaged);
    EXPECT_EQ(fileBytes(inn.appDir() + u"/日次売上集計表.xlsx"_qs), damaged);
    EXPECT_EQ(fileBytes(this->database()), database);
}

} // namespace
} // namespace kvx
