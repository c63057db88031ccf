// kvxctl sql end to end: the real binary on a real database file.
#include "support/kvxctl_runner.h"
#include "support/postal_fixture.h"
#include "support/temp_app_dir.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kvx {
namespace {

// Sends the text as UTF-8 on standard input to kvxctl sql, run in the test folder.
test::CtlRun runSql(const test::TempAppDir& dir, const QString& input) {
    return test::runKvxctl(dir.path(), {QStringLiteral("sql")}, input.toUtf8());
}

// Each test starts from a freshly created kvx.mde.
class SqlConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::createKvxDatabase(dir.file(u"kvx.mde"_qs))); }
    test::TempAppDir dir;
};

TEST_F(SqlConsoleTest, JetStatementsGiveJetResults) {
    // Expected output traced: ID + 'x' gives "ax" for row a, which ID = 'A' matches regardless of
    // case, and N + 1 gives 2 and val('12abc') gives 12. Row b is dated 2024/6/2 13:05, falls
    // after #2024/06/01#, and is shown with its time in full, with its unset N and M printed as
    // \N. SELECT * keeps the upper-case column names, while aliases come out lower-cased.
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
    // Only the last line prints. The misspelled line, the unclosed literal with its tab and the
    // missing table each fail, so only row b exists. Its backslash prints doubled, in the same way
    // NULL prints as \N.
    const test::CtlRun r = runSql(dir, uR"(CREATE TABLE T (ID CHAR(6), NOTE MEMO)
SELEC * FORM T
INSERT INTO T VALUES ('a', 'tab	and
SELECT ID FROM NOPE
INSERT INTO T VALUES ('b', 'x\y')
SELECT * FROM T
)"_qs);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"ＳＱＬコマンドが不正です。"_qs)) << r.err.toStdString();
    // The table name appears lower-cased, because the console lowers text outside literals.
    EXPECT_TRUE(r.err.contains(u"no such table: nope"_qs)) << r.err.toStdString();
    EXPECT_EQ(r.out, u"ID\tNOTE\nb\tx\\\\y\n"_qs);
}

TEST_F(SqlConsoleTest, TransactionsFollowTheLines) {
    // Traced: a is rolled back and b is committed. The second COMMIT has no transaction, and the
    // final BEGIN never ends, so c is not kept.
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
    // A new run shows only b.
    const test::CtlRun check = runSql(dir, u"SELECT ID FROM T\n"_qs);
    EXPECT_EQ(check.out, u"ID\nb\n"_qs);
}

// The bytes of a literal, NULs included.
template <size_t N> QByteArray bytes(const char (&text)[N]) {
    // N counts the terminating NUL, so bytes("a\0b") has N = 4 and gives the 3 bytes a, NUL and b.
    return QByteArray(text, qsizetype(N - 1));
}

// A kvx database with one guest, a stay and two charge lines.
class RefusedLinesTest : public ::testing::Test {
protected:
    // Seeds one guest, 000001, with a stay and charge lines LNO 1 and 2. The cases aim at ID
    // 000002, so a DELETE cut off at its bad character would remove both lines.
    void SetUp() override {
        const QString postal = test::writePostalFolder(dir.file(u"postal"_qs));
        ASSERT_EQ(test::runKvxctl(dir.path(), {u"init"_qs, u"--postal"_qs, postal}).exitCode, 0);
        const test::CtlRun r = runSql(
            dir, uR"(INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')
INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE) VALUES ('000001', #2026/03/01#, 1, #2026/03/02#)
INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO) VALUES ('000001', #2026/03/01#, #2026/03/02#, '1', 1)
INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO) VALUES ('000001', #2026/03/01#, #2026/03/02#, '1', 2)
)"_qs);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    // Any change to kvx.mde's bytes changes this hash.
    QByteArray databaseHash() const {
        QFile file(dir.file(u"kvx.mde"_qs));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    test::TempAppDir dir;
};

TEST_F(RefusedLinesTest, NothingOfABadLineRunsAndTheConsoleSaysWhere) {
    struct Case {
        QByteArray input;
        QStringList messages; // each a line of standard error
    };
    // A quoted text that is not a date is refused by SQLite itself and reported in this five-line
    // form.
    const QStringList kNoDate = {u"ＳＱＬオープンエラー: ** SQL Open Error **"_qs,
                                 u"Error Code   :1"_qs, u"Project ID   :SQLite"_qs,
                                 u"Error Massege:The text '2026/02/30' is not a date"_qs,
                                 u"（1行目）"_qs};
    // Columns count characters, not bytes: in '山\0田' the NUL is character 33, even though 山 takes
    // three bytes. Leading spaces count too, which puts the second = of the SELECT at 40. Only the
    // first bad character of a line is reported, as with the \r before the final \r\n. A
    // #2026/02/30# literal fails in the conversion, while the same date as quoted text reaches
    // SQLite.
    const Case cases[] = {
        // A NUL before WHERE once deleted every charge line.
        {bytes("DELETE FROM T_KVX_MEISAI\0 WHERE ID='000002'\n"),
         {u"1行目 25文字目: 制御文字（U+0000）があります。この行は実行しません。"_qs}},
        {bytes("UPDATE T_KVX_USER SET NAME1 = '山\0田' WHERE ID = '000001'\n"),
         {u"1行目 33文字目: 制御文字（U+0000）があります。この行は実行しません。"_qs}},
        {bytes("DELETE FROM T_KVX_MEISAI WHERE ID='000002'\x01\n"),
         {u"1行目 43文字目: 制御文字（U+0001）があります。この行は実行しません。"_qs}},
        {bytes("DELETE FROM T_KVX_MEISAI\rWHERE ID='000002'\r\n"),
         {u"1行目 25文字目: 制御文字（U+000D）があります。この行は実行しません。"_qs}},
        {bytes("DELETE\x7f FROM T_KVX_MEISAI\n"),
         {u"1行目 7文字目: 制御文字（U+007F）があります。この行は実行しません。"_qs}},
        {bytes("UPDATE T_KVX_USER SET NAME1 = '\x1b[31m' WHERE ID = '000001'\n"),
         {u"1行目 32文字目: 制御文字（U+001B）があります。この行は実行しません。"_qs}},
        // Shift_JIS is no UTF-8: it would be stored as replacement characters.
        {bytes("UPDATE T_KVX_USER SET NAME1 = '\x8eR\x93\x63' WHERE ID = '000001'\n"),
         {u"1行目 32文字目: UTF-8 として読めない文字があります。この行は実行しません。"_qs}},
        // The lines around a refused one still run; the transaction commits nothing.
        {bytes("BEGIN\nDELETE FROM T_KVX_MEISAI\0 WHERE LNO = 2\nCOMMIT\n"),
         {u"2行目 25文字目: 制御文字（U+0000）があります。この行は実行しません。"_qs}},
        {bytes("DELETE FORM T_KVX_MEISAI WHERE ID = '000002'\n"),
         {u"ＳＱＬオープンエラー: ＳＱＬコマンドが不正です。"_qs,
          u"（1行目 8文字目「FORM」付近）"_qs}},
        // The second of two equal words; a query's lower-cased text is traced back to the line.
        {bytes("-- a comment\nUPDATE T_KVX_USER SET NAME1 = 'x' WHERE WHERE ID = '000001'\n"),
         {u"ＳＱＬオープンエラー: ＳＱＬコマンドが不正です。"_qs,
          u"（2行目 41文字目「WHERE」付近）"_qs}},
        {bytes("  SELECT ID FROM T_KVX_USER WHERE ID = = '000001'\n"),
         {u"ＳＱＬオープンエラー: ＳＱＬコマンドが不正です。"_qs,
          u"（1行目 40文字目「=」付近）"_qs}},
        {bytes("DELETE FROM T_KVX_MEISAI WHERE\n"),
         {u"ＳＱＬオープンエラー: ＳＱＬコマンドが不正です。"_qs, u"（1行目 行末）"_qs}},
        // A date column holds dates only, as in Jet and on the server.
        {bytes("UPDATE T_KVX_RIYOU SET CKODATE = #2026/02/30# WHERE ID = '000001'\n"),
         {u"ＳＱＬオープンエラー: ＳＱＬコマンドが不正です。"_qs,
          u"（1行目 34文字目「#2026/02/30#」付近）"_qs}},
        {bytes("UPDATE T_KVX_RIYOU SET CKODATE = '2026/02/30' WHERE ID = '000001'\n"), kNoDate},
        {bytes("INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO) VALUES ('000001', "
               "#2026/03/01#, '2026/02/30', '1', 3)\n"),
         kNoDate},
    };
    // The start-time upgrades (the stays' room nights) are done before the file is compared.
    runSql(dir, u"SELECT 1 AS X\n"_qs);
    // The warm-up query above lets the start-time upgrades finish first, so this hash changes only
    // if a case writes.
    const QByteArray before = databaseHash();
    for (const Case& c : cases) {
        const test::CtlRun r = test::runKvxctl(dir.path(), {u"sql"_qs}, c.input);
        const std::string input = c.input.toStdString();
        EXPECT_EQ(r.exitCode, 1) << input;
        EXPECT_EQ(r.out, QString()) << input;
        // Each expected message must match one line of standard error, in order, with nothing
        // else.
        EXPECT_EQ(r.err.split(u'\n', Qt::SkipEmptyParts), c.messages) << input;
        EXPECT_EQ(databaseHash(), before) << input;
    }
    const test::CtlRun lines = runSql(dir, u"SELECT COUNT(*) AS N FROM T_KVX_MEISAI\n"_qs);
    // Both charge lines remain after every case.
    EXPECT_EQ(lines.out, u"n\n2\n"_qs);
}

// A file of an earlier version, whose date triggers let any text in, gets them replaced at
// the start of the next command.
TEST_F(RefusedLinesTest, EarlierDateTriggersAreReplacedAtStart) {
    // Running a command first brings the file to its current form before its trigger is replaced.
    const test::CtlRun old = runSql(dir, uR"(SELECT name FROM sqlite_master WHERE name = 'x'
)"_qs);
    ASSERT_EQ(old.exitCode, 0);
    sqlite3* db = nullptr;
    // The file is edited directly, outside kvxctl.
    ASSERT_EQ(sqlite3_open(dir.file(u"kvx.mde"_qs).toUtf8().constData(), &db), SQLITE_OK);
    // The replacement trigger only selects 1, so it refuses no text.
    EXPECT_EQ(sqlite3_exec(db,
                           "DROP TRIGGER kvx_date_T_KVX_RIYOU_CKODATE_upd; CREATE TRIGGER "
                           "kvx_date_T_KVX_RIYOU_CKODATE_upd AFTER UPDATE OF CKODATE ON "
                           "T_KVX_RIYOU WHEN NEW.CKODATE GLOB '* 00:00:00' BEGIN SELECT 1; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The first update must be refused again, which shows the next command put a checking trigger
    // back. The second update stores '2026/3/3' as 2026/03/03.
    const test::CtlRun r =
        runSql(dir, u"UPDATE T_KVX_RIYOU SET CKODATE = '2026/02/30' WHERE ID = '000001'\n"
                    u"UPDATE T_KVX_RIYOU SET CKODATE = '2026/3/3' WHERE ID = '000001'\n"
                    u"SELECT CKODATE FROM T_KVX_RIYOU\n"_qs);
    // Exit 1 comes from the refused line, and the other lines still ran.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"The text '2026/02/30' is not a date"_qs)) << r.err.toStdString();
    EXPECT_EQ(r.out, u"CKODATE\n2026/03/03\n"_qs);
}

TEST_F(SqlConsoleTest, MissingDatabaseFailsClearly) {
    QFile::remove(dir.file(u"kvx.mde"_qs));
    const test::CtlRun r = runSql(dir, u"SELECT 1 AS X\n"_qs);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"ネットワーク接続エラー"_qs));
    // A failing command does not create an empty kvx.mde.
    EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde"_qs)));
}

} // namespace
} // namespace kvx
