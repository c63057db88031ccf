// kvxctl init and demo: a new database built aside, never over an existing one by accident.
#include "support/kvxctl_runner.h"
#include "support/postal_fixture.h"
#include "support/temp_app_dir.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class InitCommandTest : public ::testing::Test {
protected:
    void SetUp() override { postal = test::writePostalFolder(dir.file(u"postal"_qs)); }

    test::CtlRun ctl(QStringList args) {
        return test::runKvxctl(dir.path(), args << u"--postal"_qs << postal);
    }
    // The query's rows through the console, without its header line.
    QStringList rows(const QString& sql) {
        const test::CtlRun r = test::runKvxctl(dir.path(), {u"sql"_qs}, (sql + u'\n').toUtf8());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }
    QByteArray hashOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    test::TempAppDir dir;
    QString postal;
};

TEST_F(InitCommandTest, NewDatabaseIsReadyForWork) {
    const test::CtlRun r = ctl({u"init"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rows(u"SELECT * FROM T_KVX_ENV"_qs), QStringList{u"10\t0\t150\t0\t0\t1\t1"_qs});
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_SYAIN"_qs), QStringList{u"0"_qs})
        << "no account: login is off until the inn sets it up";
    EXPECT_EQ(rows(u"SELECT ID, SUBID, NYUTOZEI FROM T_KVX_SOKYAKU WHERE ID = 0 ORDER BY SUBID"_qs),
              QStringList({u"0\t0\t75"_qs, u"0\t1\t150"_qs}));
    EXPECT_EQ(rows(u"SELECT KBN, COUNT(*) AS N FROM T_KVX_KOMOKU GROUP BY KBN"_qs).size(), 4)
        << "items in each of the four classes";
    EXPECT_EQ(rows(u"SELECT CHILD FROM T_KVX_KOMOKU WHERE ID = '000002' AND KBN = '1'"_qs),
              QStringList{u"1"_qs});
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_ROOM"_qs), QStringList{u"0"_qs});
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_POSTDIC"_qs), QStringList{u"4"_qs});
    EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde.creating"_qs)));
}

TEST_F(InitCommandTest, ExistingDatabaseIsKeptUnlessForced) {
    ASSERT_EQ(ctl({u"init"_qs}).exitCode, 0);
    const QString live = dir.file(u"kvx.mde"_qs);
    const QByteArray before = hashOf(live);

    const test::CtlRun refused = ctl({u"init"_qs, u"--demo"_qs});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"はすでにあります"_qs)) << refused.err.toStdString();
    EXPECT_EQ(hashOf(live), before);

    const test::CtlRun forced = ctl({u"init"_qs, u"--force"_qs});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    const QStringList aside = QDir(dir.path()).entryList({u"kvx.mde.*.old"_qs});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(hashOf(dir.file(aside[0])), before) << "the old database is kept as it was";
}

TEST_F(InitCommandTest, FailedCreationLeavesNoDatabase) {
    postal = dir.file(u"nowhere"_qs);
    const test::CtlRun r = ctl({u"init"_qs});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"000.json"_qs)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde"_qs)));
    EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde.creating"_qs)));
}

TEST_F(InitCommandTest, DemoHasTheAskedShapeAndPlausibleStays) {
    const test::CtlRun r = ctl({u"demo"_qs, u"--guests"_qs, u"20"_qs, u"--stays"_qs, u"50"_qs,
                                u"--lines-per-stay"_qs, u"3"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_USER"_qs), QStringList{u"20"_qs});
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_RIYOU"_qs), QStringList{u"50"_qs});
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_MEISAI"_qs), QStringList{u"150"_qs});
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_ROOM"_qs), QStringList{u"15"_qs});
    // The calendar has the national holidays around today to colour.
    EXPECT_EQ(rows(u"SELECT HOLNAME FROM T_KVX_HOLIDAY WHERE HOLDATE = #"_qs +
                   QDate::currentDate().toString(u"yyyy/01/01"_qs) + u'#'),
              QStringList{u"元日"_qs});
    // A guest is never in two stays on the same day, and every line belongs to a stay.
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_RIYOU A, T_KVX_RIYOU B WHERE A.ID = B.ID "
                   "AND A.CKIDATE < B.CKIDATE AND A.CKODATE >= B.CKIDATE"_qs),
              QStringList{u"0"_qs});
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_MEISAI M WHERE NOT EXISTS (SELECT * FROM "
                   "T_KVX_RIYOU R WHERE R.ID = M.ID AND R.CKIDATE = M.CKIDATE AND R.CKODATE = "
                   "M.CKODATE)"_qs),
              QStringList{u"0"_qs});
    // Lines at the prices of their items, where the master gives one.
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_MEISAI M, T_KVX_KOMOKU K WHERE K.KBN = M.KBN "
                   "AND K.ID = M.KAMOKU AND K.TANKA > 0 AND K.TANKA <> M.TANKA"_qs),
              QStringList{u"0"_qs});
    // A registered inn: "T" and 13 digits whose first is the check digit of the other twelve.
    const QStringList invoice = rows(u"SELECT TOROKUNO, KEIGEN FROM T_KVX_INVOICE"_qs);
    ASSERT_EQ(invoice.size(), 1);
    const QString number = invoice[0].section(u'\t', 0, 0);
    ASSERT_TRUE(QRegularExpression(u"^T[0-9]{13}$"_qs).match(number).hasMatch())
        << number.toStdString();
    int weighted = 0;
    for (int n = 1; n <= 12; ++n)
        weighted += number.at(14 - n).digitValue() * (n % 2 == 1 ? 1 : 2);
    EXPECT_EQ(number.at(1).digitValue(), 9 - weighted % 9);
    EXPECT_EQ(invoice[0].section(u'\t', 1), u"8"_qs);
    // Sweets taken home, at the reduced rate, offered in every usage class and month, and on
    // some of the stays.
    EXPECT_EQ(rows(u"SELECT K.NAME, K.TANKA, K.KAZEI, K.SOKYAKU, K.YUKOMON1 + K.YUKOMON2 + "
                   "K.YUKOMON3 + K.YUKOMON4 + K.YUKOMON5 + K.YUKOMON6 + K.YUKOMON7 + K.YUKOMON8 + "
                   "K.YUKOMON9 + K.YUKOMON10 + K.YUKOMON11 + K.YUKOMON12 AS MONTHS FROM "
                   "T_KVX_KOMOKU K, T_KVX_KOMOKUZEI Z WHERE K.ID = Z.ID AND K.KBN = Z.KBN AND "
                   "Z.KEIGEN = 1 AND Z.KBN = '2'"_qs),
              QStringList{u"お土産菓子（持ち帰り）\t1080\t0\t*\t12"_qs});
    EXPECT_NE(rows(u"SELECT COUNT(*) AS N FROM T_KVX_MEISAI M, T_KVX_KOMOKUZEI Z WHERE M.KBN = "
                   "Z.KBN AND M.KAMOKU = Z.ID AND M.TANKA = 1080"_qs),
              QStringList{u"0"_qs});
    // Settled stays carry their receipt date; stays to come are open.
    EXPECT_EQ(rows(u"SELECT COUNT(*) AS N FROM T_KVX_MEISAI WHERE RYOSYUDT IS NULL AND "
                   "CKODATE < date()"_qs),
              QStringList{u"0"_qs});
}

} // namespace
} // namespace kvx
