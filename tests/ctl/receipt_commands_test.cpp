// kvxctl issue and reopen end to end on a real database: a receipt issued with a split payment
// (archived, registered, listed with its payment), reopened as F7 does; and every refusal and
// wrong call leaving the register, the payments and the lines as they were.
#include "support/ctl_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kGuest = QStringLiteral("000001");

class ReceiptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stay A from 03/03 to 03/05 with receipts 1 and 2; stay B from 03/05, the same guest
        // back on the day A ends.
        ASSERT_TRUE(test::InitDatabaseWith(
            dir,
            QStringLiteral(
                "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, SOKYAKU, "
                "KINGAKU) VALUES ('000001', #2026/03/03#, 2, #2026/03/05#, 2, 0, 1, 0)\n"
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                "RYOSYUNO) VALUES ('000001', #2026/03/03#, #2026/03/05#, '1', 1, '000001', 15000, "
                "2, 1)\n"
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                "RYOSYUNO) VALUES ('000001', #2026/03/03#, #2026/03/05#, '2', 1, '000001', 700, "
                "3, 2)\n"
                "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, SOKYAKU) "
                "VALUES ('000001', #2026/03/05#, 1, #2026/03/06#, 1, 0, 4)\n"
                "INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                "RYOSYUNO) VALUES ('000001', #2026/03/05#, #2026/03/06#, '1', 1, '000001', 9000, "
                "1, 1)\n")));
        // The receipt templates, as in an inn's application folder.
        const QDir app(qEnvironmentVariable("KVX_APP_DIR"));
        for (const QString& name : app.entryList({QStringLiteral("領収書ひな形*.xlsx")}))
            ASSERT_TRUE(QFile::copy(app.filePath(name), dir.file(name)));
    }
    test::CtlRun run(const QStringList& args) { return test::runKvxctl(dir.path(), args); }
    QString query(const QString& sql) {
        const test::CtlRun r = test::runKvxctl(dir.path(), {QStringLiteral("sql")}, sql.toUtf8());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out;
    }
    // Everything an issue or a reopen writes.
    QString written() {
        return query(
            QStringLiteral("SELECT * FROM T_KVX_RECEIPT ORDER BY SERIALNO\n"
                           "SELECT * FROM T_KVX_PAYMENT ORDER BY SERIALNO, SEQ\n"
                           "SELECT * FROM T_KVX_MEISAI ORDER BY ID, CKIDATE, KBN, LNO\n"
                           "SELECT ID, CKIDATE, KINGAKU FROM T_KVX_RIYOU ORDER BY ID, CKIDATE\n"));
    }
    // Each call refused as F8 and F7 would refuse, or as a wrong call, with nothing written.
    void expectRefusedLeavingAsItIs() {
        const QString before = written();
        const QString issue = QStringLiteral("issue"), reopen = QStringLiteral("reopen");
        const QString on04 = QStringLiteral("2026/03/04"), on05 = QStringLiteral("2026/03/05");
        const QString pay = QStringLiteral("--pay");
        const struct {
            QStringList args;
            int exitCode;
            const char16_t* err;
        } cases[] = {
            {{issue}, 2, u"usage: kvxctl issue"},
            {{issue, kGuest, on04}, 2, u"usage: kvxctl issue"},
            {{issue, kGuest, on04, u"6"_qs}, 2, u"usage: kvxctl issue"},
            {{issue, kGuest, on04, u"x"_qs}, 2, u"usage: kvxctl issue"},
            {{issue, kGuest, u"2026/02/30"_qs, u"1"_qs}, 2, u"usage: kvxctl issue"},
            {{issue, kGuest, on04, u"1"_qs, pay}, 2, u"usage: kvxctl issue"},
            {{issue, kGuest, on04, u"1"_qs, u"--paid"_qs, u"1"_qs}, 2, u"usage: kvxctl issue"},
            {{issue, kGuest, on04, u"1"_qs, u"--checkin"_qs, u"x"_qs}, 2, u"--checkin"},
            {{reopen, kGuest}, 2, u"usage: kvxctl reopen"},
            {{reopen, kGuest, on04, u"1"_qs}, 2, u"usage: kvxctl reopen"},
            {{issue, u"000009"_qs, on04, u"1"_qs}, 1, u"その日を含む宿泊がありません"},
            {{issue, kGuest, on05, u"1"_qs}, 1, u"--checkin でどちらかを指定してください"},
            {{issue, kGuest, on04, u"3"_qs}, 1, u"印刷するデータがありません。"},
            {{issue, kGuest, on04, u"1"_qs, pay, u"ポイント"_qs},
             1,
             u"支払方法「ポイント」はありません。"},
            {{issue, kGuest, on04, u"1"_qs, pay, u"2:abc"_qs}, 1, u"支払金額「abc」"},
            {{issue, kGuest, on04, u"1"_qs, pay, u"2:1000,1:1000"_qs}, 1, u"一致しません"},
            {{issue, kGuest, on04, u"1"_qs, pay, u"2:1000"_qs}, 1, u"一致しません"},
            {{reopen, u"000009"_qs, on04}, 1, u"その日を含む宿泊がありません"},
            {{reopen, kGuest, on05}, 1, u"--checkin でどちらかを指定してください"},
            {{reopen, kGuest, on04}, 1, u"発行済みの領収書がありません。"},
        };
        for (const auto& c : cases) {
            const test::CtlRun r = run(c.args);
            EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.err)))
                << c.args.join(u' ').toStdString() << "\n"
                << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
        EXPECT_EQ(written(), before);
    }

    test::TempAppDir dir;
};

TEST_F(ReceiptCommandsTest, IssuesWithASplitPaymentReopensAndRefusesWhatTheWindowRefuses) {
    expectRefusedLeavingAsItIs();

    // Receipt 1 of stay A, named by --checkin on the day two stays cover.
    const test::CtlRun issued =
        run({u"issue"_qs, kGuest, u"2026/03/05"_qs, u"1"_qs, u"--checkin"_qs, u"2026/03/03"_qs,
             u"--pay"_qs, u"クレジットカード:10000,現金"_qs});
    ASSERT_EQ(issued.exitCode, 0) << issued.err.toStdString();
    EXPECT_EQ(issued.out, u"No.000001\n"_qs);
    EXPECT_EQ(query(u"SELECT SERIALNO, RYOSYUNO, VOIDED IS NULL AS STANDING FROM T_KVX_RECEIPT\n"
                    "SELECT P.SEQ, P.METHOD, P.NAME, P.AMOUNT - (R.TOTAL - 10000) * (P.SEQ - 1) "
                    "AS REST FROM T_KVX_PAYMENT P, T_KVX_RECEIPT R WHERE P.SERIALNO = R.SERIALNO "
                    "ORDER BY P.SEQ\n"
                    "SELECT KBN, RYOSYUNO, RYOSYUDT IS NULL AS OPEN FROM T_KVX_MEISAI "
                    "WHERE CKIDATE = #2026/03/03# ORDER BY KBN\n"_qs),
              u"SERIALNO\tRYOSYUNO\tstanding\n1\t1\t1\n"
              "SEQ\tMETHOD\tNAME\trest\n1\t2\tクレジットカード\t10000\n2\t1\t現金\t0\n"
              "KBN\tRYOSYUNO\topen\n1\t1\t0\n2\t1\t1\n"_qs);
    // Listed with its payment, its PDF archived as registered.
    const test::CtlRun listed = run({u"receipts"_qs});
    EXPECT_TRUE(listed.out.split(u'\n').value(1).contains(
        QRegularExpression(u"\tクレジットカード 10,000／現金 [0-9,]+$"_qs)))
        << listed.out.toStdString();
    EXPECT_EQ(run({u"receipts"_qs, u"--verify"_qs}).exitCode, 0);

    // Reopened as F7: the serial voided and told, every line open again, KINGAKU back.
    const test::CtlRun reopened = run({u"reopen"_qs, kGuest, u"2026/03/04"_qs});
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err.toStdString();
    EXPECT_EQ(reopened.out, u"No.000001\n"_qs);
    EXPECT_EQ(query(u"SELECT SERIALNO, VOIDED IS NULL AS STANDING FROM T_KVX_RECEIPT\n"
                    "SELECT COUNT(*) AS RECEIPTED FROM T_KVX_MEISAI WHERE RYOSYUDT IS NOT NULL\n"
                    "SELECT KINGAKU FROM T_KVX_RIYOU WHERE CKIDATE = #2026/03/03#\n"_qs),
              u"SERIALNO\tstanding\n1\t0\nreceipted\n0\nKINGAKU\n0\n"_qs);
    expectRefusedLeavingAsItIs();
}

} // namespace
} // namespace kvx
