// kvxctl stay: the stay window's content as text, its receipt totals equal to what each
// statement prints, and every bad argument refused.
#include "support/ctl_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// Fixture whose SetUp fills a fresh database, with helpers that read kvxctl's sectioned text
// output and the J9 cell of a printed statement; gtest builds a new fixture, and so a new
// directory, for each test.
class StayCommandTest : public ::testing::Test {
protected:
    // The first stay has two receipts: the room line (16,800 × 4) and the 650 × 3 line on receipt
    // 1, the 480 × 2 line on receipt 2. The second stay begins on 03/05 with SOKYAKU 4 and has one
    // line of 9,000 × 1.
    void SetUp() override {
        // Two adults of usage class 1 (団体, bath tax per person and night), service 10 %;
        // the guest leaves on 03/05 and comes back the same day.
        ASSERT_TRUE(test::InitDatabaseWith(
            dir,
            QStringLiteral(
                "UPDATE T_KVX_ENV SET SYOHIZEI = 10, SVCRATE = 10\n"
                "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, SOKYAKU) "
                "VALUES ('000001', #2026/03/03#, 2, #2026/03/05#, 2, 0, 1)\n"
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                "RYOSYUNO) VALUES ('000001', #2026/03/03#, #2026/03/05#, '1', 1, '000001', 16800, "
                "4, 1)\n"
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                "RYOSYUNO) VALUES ('000001', #2026/03/03#, #2026/03/05#, '2', 1, '000001', 650, "
                "3, 1)\n"
                // An item long gone from the master, on the second receipt.
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                "RYOSYUNO) VALUES ('000001', #2026/03/03#, #2026/03/05#, '2', 2, '000099', 480, "
                "2, 2)\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, SOKYAKU) "
                "VALUES ('000001', #2026/03/05#, 1, #2026/03/06#, 1, 0, 4)\n"
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                "RYOSYUNO) VALUES ('000001', #2026/03/05#, #2026/03/06#, '1', 1, '000001', 9000, "
                "1, 1)\n")));
    }
    // Returns the lines between "[name]" and the next line that starts with "[", without the empty
    // ones. For "[A]\nx\n\n[B]\ny" and name A it gives {"x"}. A name that is not there gives an
    // empty list.
    QStringList section(const QString& out, const QString& name) {
        const QStringList lines = out.split(u'\n');
        const qsizetype at = lines.indexOf(u'[' + name + u']');
        QStringList result;
        for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines[i].startsWith(u'['); ++i)
            result << lines[i];
        // Drops blank lines, including the empty last piece that a trailing newline leaves after
        // split.
        result.removeAll(QString());
        return result;
    }
    // Prints the statement of one receipt of the stay as cells and returns the text of cell J9. It
    // returns an empty string when no J9 line is printed, so the comparison made by the caller
    // fails too.
    QString printedTotal(const QStringList& stay, int receipt) {
        const test::CtlRun r =
            test::runKvxctl(dir.path(), QStringList{u"print"_qs, u"statement"_qs} + stay +
                                            QStringList{QString::number(receipt), u"--cells"_qs});
        // EXPECT rather than ASSERT: gtest's ASSERT macros return void and cannot be used in a
        // function that returns a QString.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const QString& line : r.out.split(u'\n')) {
            // Cell lines are "name<TAB>value", and mid(3) skips the two characters "J9" and the
            // tab.
            if (line.startsWith(u"J9\t"_qs))
                return line.mid(3);
        }
        return QString();
    }

    // Temporary application directory holding kvx.mde, given to every kvxctl run.
    test::TempAppDir dir;
};

// Both stays touch 03/05, one leaving and one arriving. Without --checkin the command shows the
// stay that checked in on 03/03, as the 利用 check confirms.
TEST_F(StayCommandTest, HeaderLinesAndTheReceiptsAsTheirStatementsPrintThem) {
    const test::CtlRun r =
        test::runKvxctl(dir.path(), {u"stay"_qs, u"000001"_qs, u"2026/03/05"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(section(r.out, u"利用"_qs).contains(u"チェックイン日\t2026/03/03"_qs))
        << r.out.toStdString();
    // Four lines: from food[2] the item missing from the master and its subtotal. The subtotal is
    // 650 × 3 + 480 × 2 = 1,950 + 960 = 2,910.
    const QStringList food = section(r.out, u"飲食利用料金"_qs);
    ASSERT_EQ(food.size(), 4) << r.out.toStdString();
    // Item 000099 has no master row, so its name is made from its code, and the last field is
    // receipt 2.
    EXPECT_TRUE(food[2].startsWith(u"2\t000099\t項目000099\t480\t2\t960\t2"_qs))
        << food[2].toStdString();
    EXPECT_EQ(food[3], u"小計\t\t\t\t\t2910\t"_qs);
    // 67,200 + 1,950; service 6,915 taxed with them: 7,606; 2 adults × 2 nights × 150.
    const QStringList receipts = section(r.out, u"領収書"_qs);
    // Receipts 1 and 2 are receipts[1] and receipts[2]. receipts[3] holds the sum of the two,
    // checked below.
    ASSERT_EQ(receipts.size(), 4) << r.out.toStdString();
    // 69,150 + 6,915 = 76,065. Tax on that is 7,606.5, shown as 7,606. Adding the 600 of bath tax
    // gives 84,271.
    EXPECT_EQ(receipts[1], u"領収書１\t69,150\t6,915\t7,606\t0\t600\t84,271"_qs);
    // Receipt 2: 960 + 96 service + 105 tax (10 % of 1,056 is 105.6) = 1,161, with no bath tax.
    EXPECT_TRUE(receipts[2].startsWith(u"領収書２\t960\t96\t105\t0\t0\t1,161"_qs))
        << receipts[2].toStdString();
    // The arguments that name this stay explicitly by its check-in date, reused for each print
    // statement run.
    const QStringList stay = {u"000001"_qs, u"2026/03/05"_qs, u"--checkin"_qs, u"2026/03/03"_qs};
    // Field 6 is the total. Its thousands commas are removed so it compares with the plain number
    // in J9.
    EXPECT_EQ(receipts[1].section(u'\t', 6).remove(u','), printedTotal(stay, 1));
    EXPECT_EQ(receipts[2].section(u'\t', 6).remove(u','), printedTotal(stay, 2));
    // 84,271 + 1,161 = 85,432 must be the last row of the receipts section.
    const qint64 sum = printedTotal(stay, 1).toLongLong() + printedTotal(stay, 2).toLongLong();
    EXPECT_EQ(receipts[3].section(u'\t', 6).remove(u',').toLongLong(), sum);

    // The stay that begins on the day, named by --checkin: no bath tax in its class.
    const test::CtlRun next = test::runKvxctl(
        dir.path(), {u"stay"_qs, u"000001"_qs, u"2026/03/05"_qs, u"--checkin"_qs, u"2026/3/5"_qs});
    // The unpadded date 2026/3/5 is accepted for --checkin.
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    // 9,000 + 900 service + 990 tax (10 % of 9,900) = 10,890.
    EXPECT_EQ(section(next.out, u"領収書"_qs).last(), u"合計\t9,000\t900\t990\t0\t0\t10,890"_qs);
}

// Malformed arguments give exit code 2 with the usage text. Well-formed arguments that match no
// stay give exit code 1 with the not-found message. In every case nothing is written to stdout.
TEST_F(StayCommandTest, BadArgumentsAndUnknownStaysAreRefused) {
    // One row per refused call: the arguments after "stay", the expected exit code and a part of
    // stderr.
    const struct {
        QStringList args;
        int exitCode;
        const char16_t* err;
    } cases[] = {
        {{}, 2, u"usage: kvxctl stay"},
        {{u"000001"_qs}, 2, u"usage: kvxctl stay"},
        {{u"000001"_qs, u"2026/02/30"_qs}, 2, u"usage: kvxctl stay"},
        {{u"000001"_qs, u"2026/03/05 10:00"_qs}, 2, u"usage: kvxctl stay"},
        {{u"000001"_qs, u"2026/03/05"_qs, u"--checkin"_qs}, 2, u"usage: kvxctl stay"},
        {{u"000001"_qs, u"2026/03/05"_qs, u"--checkin"_qs, u"あした"_qs}, 2, u"usage: kvxctl stay"},
        {{u"000001"_qs, u"2026/03/05"_qs, u"extra"_qs}, 2, u"usage: kvxctl stay"},
        {{u" "_qs, u"2026/03/05"_qs}, 2, u"usage: kvxctl stay"},
        {{u"000002"_qs, u"2026/03/05"_qs}, 1, u"対象の利用データが見つかりません。"},
        {{u"000001"_qs, u"2026/03/07"_qs}, 1, u"対象の利用データが見つかりません。"},
        {{u"000001"_qs, u"2026/03/05"_qs, u"--checkin"_qs, u"2026/03/04"_qs},
         1,
         u"対象の利用データが見つかりません。"},
        {{u"' OR 1=1 --"_qs, u"2026/03/05"_qs}, 1, u"対象の利用データが見つかりません。"},
    };
    // Exit 2 covers an impossible date, a date with a time, --checkin without a date or with a
    // non-date, an extra argument and a blank ID. The ID with quotes and a comment marker is
    // looked up as it stands and matches nothing.
    for (const auto& c : cases) {
        const test::CtlRun r = test::runKvxctl(dir.path(), QStringList{u"stay"_qs} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.err))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

} // namespace
} // namespace kvx
