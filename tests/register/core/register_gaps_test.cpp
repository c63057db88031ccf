// The register printout of a period holds every stay that arrived in it: a stay written in
// full, one whose companions were never written and one without any line at all.
#include "register_fixture.h"
#include "support/ctl_database.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class RegisterGaps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(
            dir,
            u"INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('000001', '萩の間')\n"
            "INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('000002', '桐の間')\n"
            "INSERT INTO T_KVX_USER (ID, NAME1, NAME2, ADRS1, TELNO) VALUES ('000001', '山田', "
            "'太郎', '東京都', '03')\n"
            "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000002', '佐藤', '花子')\n"
            "INSERT INTO T_KVX_USER (ID, NAME1, NAME2, ADRS1, KEITAI) VALUES ('000003', '鈴木', "
            "'一郎', '大阪府', '090')\n"
            // Written in full: two persons, two lines.
            "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, CKODATE, NINZU1, NINZU2, ROOM) VALUES "
            "('000001', #2026/12/01#, #2026/12/03#, 2, 0, '000001')\n"
            "INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, NAME2) VALUES ('000001', "
            "#2026/12/01#, #2026/12/03#, 1, '山田', '太郎')\n"
            "INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1, NAME2) VALUES ('000001', "
            "#2026/12/01#, #2026/12/03#, 2, '山田', '花子')\n"
            // Partly written: two adults and a child, one line.
            "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, CKODATE, NINZU1, NINZU2) VALUES ('000002', "
            "#2026/12/01#, #2026/12/02#, 2, 1)\n"
            "INSERT INTO T_KVX_MEIBO (ID, CKIDATE, CKODATE, LNO, NAME1) VALUES ('000002', "
            "#2026/12/01#, #2026/12/02#, 1, '佐藤')\n"
            // Never written, in the period and the day before it.
            "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, CKODATE, NINZU1, NINZU2, ROOM) VALUES "
            "('000003', #2026/12/02#, #2026/12/04#, 2, 0, '000002')\n"
            "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, CKODATE, NINZU1, NINZU2) VALUES ('000003', "
            "#2026/11/30#, #2026/12/01#, 1, 0)\n"_qs));
    }
    test::CtlRun printRegister(const QStringList& output) {
        return test::runKvxctl(
            dir.path(),
            QStringList{u"print"_qs, u"register"_qs, u"2026/12/01"_qs, u"2026/12/31"_qs} + output);
    }
    test::TempAppDir dir;
};

TEST_F(RegisterGaps, EveryArrivalIsPrintedAndTheMissingPersonsCounted) {
    const test::CtlRun r = printRegister({u"--cells"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList cells = r.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(cells.filter(QRegularExpression(u"^[ACDEFIJO][2-9]\t"_qs)),
              (QStringList{u"A2\t2026/12/01"_qs,
                           u"D2\t000001"_qs,
                           u"E2\t1"_qs,
                           u"F2\t山田　太郎"_qs,
                           u"A3\t2026/12/01"_qs,
                           u"D3\t000001"_qs,
                           u"E3\t2"_qs,
                           u"F3\t山田　花子"_qs,
                           u"A4\t2026/12/01"_qs,
                           u"D4\t000002"_qs,
                           u"E4\t1"_qs,
                           u"F4\t佐藤"_qs,
                           u"O4\t未記入 2名"_qs,
                           u"A5\t2026/12/02"_qs,
                           u"C5\t桐の間"_qs,
                           u"D5\t000003"_qs,
                           u"E5\t1"_qs,
                           u"F5\t鈴木　一郎"_qs,
                           u"I5\t大阪府"_qs,
                           u"J5\t090"_qs,
                           u"O5\t未記入 2名（顧客情報より）"_qs,
                           u"A7\t名簿未記入 2件（4名）"_qs}));
}

TEST_F(RegisterGaps, TheCsvHoldsTheUnwrittenStayToo) {
    const QString csv = dir.file(u"名簿.csv"_qs);
    ASSERT_EQ(printRegister({u"--csv"_qs, csv}).exitCode, 0);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split(u"\r\n"_qs);
    ASSERT_EQ(rows.size(), 6); // the header, four lines and the end of the last
    EXPECT_TRUE(rows[4].contains(u"鈴木　一郎"_qs) && rows[4].contains(u"未記入 2名"_qs))
        << rows[4].toStdString();
}

TEST_F(RegisterGaps, APeriodWrittenInFullSaysSo) {
    ASSERT_EQ(
        test::runKvxctl(dir.path(), {u"sql"_qs}, "DELETE FROM T_KVX_RIYOU WHERE ID <> '000001'\n")
            .exitCode,
        0);
    const test::CtlRun r = printRegister({u"--cells"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList cells = r.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(cells.filter(QRegularExpression(u"^(O[2-9]|A6)\t"_qs)),
              QStringList{u"A6\t名簿未記入 なし"_qs});
}

} // namespace
} // namespace kvx
