// kvxctl sql end to end: the real binary on a real database file.
#include "support/kvxctl_runner.h"
#include "support/temp_app_dir.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

test::CtlRun runSql(const test::TempAppDir& dir, const QString& input) {
    return test::runKvxctl(dir.path(), {QStringLiteral("sql")}, input.toUtf8());
}

class SqlConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::createKvxDatabase(dir.file(u"kvx.mde"_qs))); }
    test::TempAppDir dir;
};

TEST_F(SqlConsoleTest, JetStatementsGiveJetResults) {
    const test::CtlRun r = runSql(dir, uR"(CREATE TABLE T (ID CHAR(6), D DATE, N LONG, M CURRENCY)
INSERT INTO T VALUES ('a',#2024/5/31#,1,12.5)
INSERT INTO T (ID, D) VALUES ('b', '2024/6/2 13:05')
SELECT ID + 'x' AS S, N + 1 AS P, val('12abc') AS V FROM T WHERE D <= #2024/06/01# AND ID = 'A'
SELECT * FROM T ORDER BY ID
DELETE * FROM T
SELECT COUNT(*) AS C FROM T
)"_qs);
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.exitCode, 0);
    // Queries go through the dialect conversion, which lower-cases what lies outside literals.
    EXPECT_EQ(r.out, u"s\tp\tv\nax\t2\t12\n"
                     u"ID\tD\tN\tM\na\t2024/05/31\t1\t12.5\nb\t2024/06/02 13:05:00\t\\N\t\\N\n"
                     u"c\n0\n"_qs);
}

TEST_F(SqlConsoleTest, FailingLineIsReportedAndTheRestStillRuns) {
    const test::CtlRun r = runSql(dir, uR"(CREATE TABLE T (ID CHAR(6), NOTE MEMO)
SELEC * FORM T
INSERT INTO T VALUES ('a', 'tab	and
SELECT ID FROM NOPE
INSERT INTO T VALUES ('b', 'x\y')
SELECT * FROM T
)"_qs);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"ＳＱＬコマンドが不正です。"_qs)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"no such table: nope"_qs)) << r.err.toStdString();
    EXPECT_EQ(r.out, u"ID\tNOTE\nb\tx\\\\y\n"_qs);
}

TEST_F(SqlConsoleTest, TransactionsFollowTheLines) {
    const test::CtlRun r = runSql(dir, uR"(CREATE TABLE T (ID CHAR(6))
BEGIN
INSERT INTO T VALUES ('a')
ROLLBACK
BEGIN TRANSACTION
INSERT INTO T VALUES ('b')
COMMIT
COMMIT
BEGIN
INSERT INTO T VALUES ('c')
)"_qs);
    EXPECT_EQ(r.exitCode, 1) << "a COMMIT without transaction and an unfinished one are errors";
    const test::CtlRun check = runSql(dir, u"SELECT ID FROM T\n"_qs);
    EXPECT_EQ(check.out, u"ID\nb\n"_qs);
}

TEST_F(SqlConsoleTest, MissingDatabaseFailsClearly) {
    QFile::remove(dir.file(u"kvx.mde"_qs));
    const test::CtlRun r = runSql(dir, u"SELECT 1 AS X\n"_qs);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"ネットワーク接続エラー"_qs));
    EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde"_qs)));
}

} // namespace
} // namespace kvx
