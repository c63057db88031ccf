// The Jet SQL the windows write, as the provider hands it to SQLite.
#include "jetdb/jet_sql_translator.h"

#include <gtest/gtest.h>

namespace kvx::jetdb {
namespace {

// One Jet statement and the exact text the translator must produce for SQLite, compared character
// for character, spaces included.
struct Case {
    const char* jet;
    const char* sqlite;
};

// Lets gtest name a failing parameter by its Jet text. It must sit in the namespace of Case so
// that argument-dependent lookup finds it.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.jet;
}

class TranslationTest : public ::testing::TestWithParam<Case> {};

// The translation is pure text to text; no database is involved.
TEST_P(TranslationTest, Translates) {
    EXPECT_EQ(translateJetSql(QString::fromUtf8(GetParam().jet)).toStdString(),
              std::string(GetParam().sqlite));
}

// #...# dates become quoted text in the stored form, with the year first, month and day padded to
// two digits, m/d/yyyy reordered and a midnight time dropped. Single-digit hours are padded too,
// so 9:05:07 becomes 09:05:07.
INSTANTIATE_TEST_SUITE_P(
    DateLiterals, TranslationTest,
    ::testing::Values(
        Case{"SELECT * FROM T WHERE D <= #2024/06/01#", "SELECT * FROM T WHERE D <= '2024/06/01'"},
        Case{"SELECT * FROM T WHERE D = #2024/6/1#", "SELECT * FROM T WHERE D = '2024/06/01'"},
        Case{"SELECT * FROM T WHERE D = #2024/6/1 9:05:07#",
             "SELECT * FROM T WHERE D = '2024/06/01 09:05:07'"},
        Case{"SELECT * FROM T WHERE D = #2024/06/01 00:00:00#",
             "SELECT * FROM T WHERE D = '2024/06/01'"},
        Case{"SELECT * FROM T WHERE D = #6/1/2024#", "SELECT * FROM T WHERE D = '2024/06/01'"},
        Case{"INSERT INTO T VALUES ('a',#2024/5/31#,1)",
             "INSERT INTO T VALUES ('a','2024/05/31',1)"},
        // Not a date: left for SQLite to refuse.
        Case{"SELECT * FROM T WHERE D = #2024/13/01#", "SELECT * FROM T WHERE D = #2024/13/01#"},
        // Nor is anything holding "--": passed on whole, SQLite would read a comment there and
        // run the statement without its WHERE clause.
        Case{"UPDATE T SET D = #pm--# WHERE ID = 'a'", "UPDATE T SET D = #pm- -# WHERE ID = 'a'"},
        Case{"ALTER TABLE ---------DD TN O1ELONXE TTGCO#2024/06/01#",
             "ALTER TABLE - - - - - - - - -DD TN O1ELONXE TTGCO'2024/06/01'"},
        // Inside a literal nothing changes.
        Case{"SELECT '#2024/06/01#' AS X, 'a + b' AS Y FROM T",
             "SELECT '#2024/06/01#' AS X, 'a + b' AS Y FROM T"},
        Case{"SELECT * FROM T WHERE A = 'it''s #1#' AND D < #2024/1/2#",
             "SELECT * FROM T WHERE A = 'it''s #1#' AND D < '2024/01/02'"}));

// + becomes kvx_add unless both sides are known numbers, as in 1 + 2 * 3, or both are text
// literals, which become ||. The operands keep Jet precedence, so A + B * C becomes kvx_add(A, B *
// C). & nests left to right in kvx_concat. The results of val count as numbers, so a + between
// them stays +.
INSTANTIATE_TEST_SUITE_P(
    PlusAndConcatenation, TranslationTest,
    ::testing::Values(
        Case{"SELECT (NAME1 + NAME2) AS X FROM T", "SELECT (kvx_add(NAME1, NAME2)) AS X FROM T"},
        Case{" SELECT  T_KVX_RIYOX.*, T_KVX_USER.NAME1 + T_KVX_USER.NAME2 AS USERNAME  FROM T",
             " SELECT  T_KVX_RIYOX.*, kvx_add(T_KVX_USER.NAME1, T_KVX_USER.NAME2) AS USERNAME  "
             "FROM T"},
        Case{"UPDATE T_KVX_RIYOU  SET KINGAKU = KINGAKU + 12 WHERE ID = '000001'",
             "UPDATE T_KVX_RIYOU  SET KINGAKU = kvx_add(KINGAKU, 12) WHERE ID = '000001'"},
        Case{"SELECT * FROM T_POSTDIC WHERE ADRS1 LIKE '東京都%' AND ADRS2+ADRS3 LIKE '千代田%'",
             "SELECT * FROM T_POSTDIC WHERE ADRS1 LIKE '東京都%' AND kvx_add(ADRS2, ADRS3) LIKE "
             "'千代田%'"},
        Case{"SELECT 1 + 2 * 3 AS A, (1 + 2) * 3 AS B", "SELECT 1 + 2 * 3 AS A, (1 + 2) * 3 AS B"},
        Case{"SELECT A + B * C FROM T", "SELECT kvx_add(A, B * C) FROM T"},
        Case{"SELECT 'a' + 'b' + 'c'", "SELECT 'a' || 'b' || 'c'"},
        Case{"SELECT 'a' + 1", "SELECT kvx_add('a', 1)"},
        Case{"SELECT #2024/05/31# + 1", "SELECT kvx_add('2024/05/31', 1)"},
        Case{"SELECT ID + 'x' AS S, N + 1 AS P FROM T",
             "SELECT kvx_add(ID, 'x') AS S, kvx_add(N, 1) AS P FROM T"},
        Case{"SELECT A & B & C FROM T", "SELECT kvx_concat(kvx_concat(A, B), C) FROM T"},
        // + binds tighter than &, & tighter than comparisons.
        Case{"SELECT 'x' & 1 + 2 = 'x3'", "SELECT kvx_concat('x', 1 + 2) = 'x3'"},
        Case{"SELECT val(A) + val(B) FROM T", "SELECT kvx_val(A) + kvx_val(B) FROM T"},
        Case{"SELECT (1 + 2) + 'x'", "SELECT kvx_add((1 + 2), 'x')"}));

// Subtracting from a column becomes kvx_sub. Two adjacent minus signs get a space so SQLite does
// not read "--" as a comment. / casts its whole left operand to REAL, so 7 / 2 gives 3.5. A unary
// minus goes outside kvx_pow. True and False become -1 and 0 only as whole words outside quotes.
INSTANTIATE_TEST_SUITE_P(
    Operators, TranslationTest,
    ::testing::Values(
        Case{"UPDATE T SET RYOSYUNO = RYOSYUNO - 1",
             "UPDATE T SET RYOSYUNO = kvx_sub(RYOSYUNO, 1)"},
        Case{"SELECT 5 - 3, 5--3, 5 - -3", "SELECT 5 - 3, 5- -3, 5 - -3"},
        Case{"SELECT 7 / 2", "SELECT CAST(7 AS REAL) / 2"},
        Case{"SELECT A * B / C FROM T", "SELECT CAST(A * B AS REAL) / C FROM T"},
        Case{"SELECT A / (B * C) FROM T", "SELECT CAST(A AS REAL) / (B * C) FROM T"},
        Case{"SELECT 7 \\ 2, 7 Mod 3, 2 ^ 3",
             "SELECT kvx_intdiv(7, 2), kvx_mod(7, 3), kvx_pow(2, 3)"},
        Case{"SELECT -2 ^ 2, 2 ^ -1", "SELECT -kvx_pow(2, 2), kvx_pow(2, -1)"},
        Case{"SELECT A FROM T WHERE NOT A = 1 AND B <> 2 OR C >= 3",
             "SELECT A FROM T WHERE NOT A = 1 AND B <> 2 OR C >= 3"},
        // Jet compares left to right at one level; SQLite's < binds tighter than =.
        Case{"SELECT A = B < C FROM T", "SELECT (A = B) < C FROM T"},
        Case{"SELECT * FROM T WHERE F = True OR G = False",
             "SELECT * FROM T WHERE F = -1 OR G = 0"},
        Case{"SELECT 'True', TrueName FROM T", "SELECT 'True', TrueName FROM T"},
        Case{"SELECT * FROM T WHERE RYOSYUDT IS NULL AND X IS NOT NULL",
             "SELECT * FROM T WHERE RYOSYUDT IS NULL AND X IS NOT NULL"},
        Case{"SELECT * FROM T WHERE A NOT IN (1, 2) AND B IN ('x') AND C NOT LIKE 'a%'",
             "SELECT * FROM T WHERE A NOT IN (1, 2) AND B IN ('x') AND C NOT LIKE 'a%'"},
        Case{
            "SELECT * FROM T WHERE D BETWEEN #2024/1/1# AND #2024/1/31# AND N NOT BETWEEN 1 AND 2",
            "SELECT * FROM T WHERE D BETWEEN '2024/01/01' AND '2024/01/31' AND N NOT BETWEEN 1 AND "
            "2"},
        Case{"SELECT * FROM T WHERE KBN = '1'AND (SOKYAKU = '2' OR SOKYAKU = '*')AND YUKOMON6 = 1 "
             "ORDER BY ORDERNO",
             "SELECT * FROM T WHERE KBN = '1'AND (SOKYAKU = '2' OR SOKYAKU = '*')AND YUKOMON6 = 1 "
             "ORDER BY ORDERNO"}));

// Jet functions map to SQLite builtins or registered kvx_ functions. right becomes substr from
// max(length - n + 1, 1), with n in parentheses so an expression count keeps its meaning. For
// example, right('abc', 5) starts at max(-1, 1) = 1 and returns the whole text.
INSTANTIATE_TEST_SUITE_P(
    Functions, TranslationTest,
    ::testing::Values(
        Case{"SELECT sum(TANKA*SURYO) AS KAZEI FROM T WHERE val(KBN) <= 2 ",
             "SELECT sum(TANKA*SURYO) AS KAZEI FROM T WHERE kvx_val(KBN) <= 2 "},
        Case{"select format(x,'HH:NN') from t", "select kvx_format(x, 'HH:NN') from t"},
        Case{"SELECT Format(D, 'yyyy/mm/dd'), FORMAT(N)",
             "SELECT kvx_format(D, 'yyyy/mm/dd'), kvx_format(N)"},
        Case{"SELECT mid(A, 2), Mid(A, 2, 3) FROM T",
             "SELECT substr(A, 2), substr(A, 2, 3) FROM T"},
        Case{"SELECT iif(A > 1, 'x', 'y') FROM T",
             "SELECT CASE WHEN A > 1 THEN 'x' ELSE 'y' END FROM T"},
        Case{"SELECT nz(A), nz(A, 0) FROM T", "SELECT coalesce(A, ''), coalesce(A, 0) FROM T"},
        Case{"SELECT to_date('20240601103000','yyyymmddhh24miss')",
             "SELECT kvx_todate('20240601103000', 'yyyymmddhh24miss')"},
        Case{"SELECT GETDATE() システム日付", "SELECT kvx_now() システム日付"},
        Case{"SELECT now(), date()", "SELECT kvx_now(), kvx_today()"},
        Case{"SELECT ucase(A), lcase(A), len(A), trim(A), ltrim(A), rtrim(A) FROM T",
             "SELECT upper(A), lower(A), length(A), trim(A), ltrim(A), rtrim(A) FROM T"},
        Case{"SELECT left(A, 2), right(A, 2) FROM T",
             "SELECT substr(A, 1, 2), substr(A, max(length(A) - (2) + 1, 1)) FROM T"},
        Case{"SELECT COUNT(*), COUNT(DISTINCT ID), MAX(ID) AS MAXID FROM T",
             "SELECT COUNT(*), COUNT(DISTINCT ID), MAX(ID) AS MAXID FROM T"},
        Case{"SELECT val(A + B)", "SELECT kvx_val(kvx_add(A, B))"},
        // Unknown functions and wrong argument counts pass on as written.
        Case{"SELECT foo( A ,B ), iif(A, B)", "SELECT foo( A ,B ), iif(A, B)"}));

// Jet's "*" or "T.*" after DELETE is removed. TOP n moves to a LIMIT at the end of its own SELECT,
// inside a subquery too, and before a trailing semicolon. Bracketed names become double-quoted
// identifiers. Double-quoted texts become single-quoted, with inner single quotes doubled and
// doubled double quotes made single.
INSTANTIATE_TEST_SUITE_P(
    Statements, TranslationTest,
    ::testing::Values(
        Case{"DELETE * FROM T_KVX_ROOM", "DELETE FROM T_KVX_ROOM"},
        Case{"delete * from T_KVX_ROOM", "delete from T_KVX_ROOM"},
        Case{"DELETE T.* FROM T WHERE X = 1", "DELETE FROM T WHERE X = 1"},
        Case{"DELETE FROM T_KVX_USER WHERE ID = '000001'",
             "DELETE FROM T_KVX_USER WHERE ID = '000001'"},
        Case{"SELECT TOP 5 * FROM T ORDER BY ID", "SELECT * FROM T ORDER BY ID LIMIT 5"},
        Case{"SELECT DISTINCT TOP 1 ID FROM T;", "SELECT DISTINCT ID FROM T LIMIT 1;"},
        Case{"SELECT * FROM T WHERE ID IN (SELECT TOP 2 ID FROM U)",
             "SELECT * FROM T WHERE ID IN (SELECT ID FROM U LIMIT 2)"},
        Case{"SELECT [My Col], T.[ID] FROM [My Table]",
             "SELECT \"My Col\", T.\"ID\" FROM \"My Table\""},
        Case{"SELECT \"abc\", \"it's\", \"say \"\"hi\"\"\"", "SELECT 'abc', 'it''s', 'say \"hi\"'"},
        Case{
            "INSERT INTO T_KVX_USER (ID, NAME1, NAME2, TELNO) VALUES ('000001','山田','太郎','03')",
            "INSERT INTO T_KVX_USER (ID, NAME1, NAME2, TELNO) VALUES "
            "('000001','山田','太郎','03')"},
        Case{"select count(*)  from (SELECT * FROM T WHERE D = #2024/1/2#) dumy",
             "select count(*)  from (SELECT * FROM T WHERE D = '2024/01/02') dumy"},
        Case{"SELECT T_KVX_USER.*, T_KVX_RIYOX.RIYOYMD FROM (SELECT * FROM T_KVX_USER  WHERE "
             "T_KVX_USER.NAME1 LIKE 'a%' ) T_KVX_USER  LEFT JOIN ( SELECT ID, MAX(CKIDATE) AS "
             "RIYOYMD "
             "FROM T_KVX_RIYOU GROUP BY ID ) T_KVX_RIYOX ON T_KVX_USER.ID = T_KVX_RIYOX.ID ",
             "SELECT T_KVX_USER.*, T_KVX_RIYOX.RIYOYMD FROM (SELECT * FROM T_KVX_USER  WHERE "
             "T_KVX_USER.NAME1 LIKE 'a%' ) T_KVX_USER  LEFT JOIN ( SELECT ID, MAX(CKIDATE) AS "
             "RIYOYMD "
             "FROM T_KVX_RIYOU GROUP BY ID ) T_KVX_RIYOX ON T_KVX_USER.ID = T_KVX_RIYOX.ID "},
        Case{"SELECT * FROM T WHERE EXISTS (SELECT 1 FROM U WHERE U.D > #2024/1/1#)",
             "SELECT * FROM T WHERE EXISTS (SELECT 1 FROM U WHERE U.D > '2024/01/01')"},
        Case{"  SELECT  a ,  b  FROM  t  ", "  SELECT  a ,  b  FROM  t  "}));

// Input that does not parse is returned unchanged, so the database reports the error itself; empty
// input gives empty output.
INSTANTIATE_TEST_SUITE_P(Unfinished, TranslationTest,
                         ::testing::Values(Case{"SELECT 'abc FROM T", "SELECT 'abc FROM T"},
                                           Case{"SELECT \"abc FROM T", "SELECT \"abc FROM T"},
                                           Case{"SELECT [abc FROM T", "SELECT [abc FROM T"},
                                           Case{"SELECT # FROM T", "SELECT # FROM T"},
                                           Case{"SELECT (a + FROM T", "SELECT (a + FROM T"},
                                           Case{"SELECT foo(a, FROM T", "SELECT foo(a, FROM T"},
                                           Case{"SELECT a) + 1 FROM T", "SELECT a) + 1 FROM T"},
                                           Case{"SELECT a + ", "SELECT a + "}, Case{"", ""},
                                           Case{"SELECT A BETWEEN 1 FROM T",
                                                "SELECT A BETWEEN 1 FROM T"}));

// Text columns get COLLATE NOCASE, placed before their constraints, and a PRIMARY KEY gets NOT
// NULL. MEMO becomes LONGTEXT, DEFAULT False becomes 0, and WITH COMPRESSION is dropped. A column
// that names its own COLLATE keeps it alone, and non-text types such as NUMBER are left as
// written.
INSTANTIATE_TEST_SUITE_P(
    Definitions, TranslationTest,
    ::testing::Values(
        Case{"CREATE TABLE T_KVX_ROOM(ID CHAR(6) PRIMARY KEY,ROOMNAME CHAR(10),ROOMSIZE CHAR(8),"
             "USERNUM LONG,MEMOX CHAR(60),CREDATE DATE,UPDDATE Date);",
             "CREATE TABLE T_KVX_ROOM(ID CHAR(6) COLLATE NOCASE PRIMARY KEY NOT NULL,ROOMNAME "
             "CHAR(10) "
             "COLLATE NOCASE,ROOMSIZE CHAR(8) COLLATE NOCASE,USERNUM LONG,MEMOX CHAR(60) COLLATE "
             "NOCASE,CREDATE DATE,UPDDATE Date);"},
        Case{"ALTER TABLE T_KVX_KOMOKU ADD COLUMN CHILD NUMBER",
             "ALTER TABLE T_KVX_KOMOKU ADD COLUMN CHILD NUMBER"},
        Case{"ALTER TABLE T ADD NOTE1 MEMO", "ALTER TABLE T ADD NOTE1 LONGTEXT COLLATE NOCASE"},
        Case{"CREATE TABLE T (A MEMO, B STRING, C TEXT(50) NOT NULL, D VARCHAR, E CURRENCY, "
             "F LONG PRIMARY KEY, G BIT DEFAULT False, H TEXT(10) WITH COMPRESSION)",
             "CREATE TABLE T (A LONGTEXT COLLATE NOCASE, B TEXT COLLATE NOCASE, C TEXT(50) COLLATE "
             "NOCASE NOT NULL, D VARCHAR COLLATE NOCASE, E CURRENCY, F LONG PRIMARY KEY NOT NULL, "
             "G BIT DEFAULT 0, H TEXT(10) COLLATE NOCASE)"},
        Case{"CREATE TABLE [T 2] ([Name] CHAR(5) COLLATE BINARY, K LONG, CONSTRAINT PK PRIMARY KEY "
             "([Name], K))",
             "CREATE TABLE \"T 2\" (\"Name\" CHAR(5) COLLATE BINARY, K LONG, CONSTRAINT PK PRIMARY "
             "KEY (\"Name\", K))"},
        Case{"CREATE INDEX IX_POST ON T_POSTDIC (POSTNO)",
             "CREATE INDEX IX_POST ON T_POSTDIC (POSTNO)"}));

// Every statement of a working day is translated; a slow or hanging translator shows
// here first on a long statement.
TEST(TranslationTest, LongStatementTranslatesPieceByPiece) {
    // Builds an IN list of 2000 quoted numbers. They must pass through untouched while the date
    // after them is still converted.
    QString jet = QStringLiteral("SELECT A FROM T WHERE ID IN (");
    QString expected = jet;
    for (int i = 0; i < 2000; ++i) {
        const QString sep = i ? QStringLiteral(",") : QString();
        jet += sep + QStringLiteral("'%1'").arg(i);
        expected += sep + QStringLiteral("'%1'").arg(i);
    }
    jet += QStringLiteral(") AND D >= #2024/1/1#");
    expected += QStringLiteral(") AND D >= '2024/01/01'");
    EXPECT_EQ(translateJetSql(jet), expected);
}

// Nesting far deeper than any window writes must neither exhaust the stack nor take long.
TEST(TranslationTest, DeepNestingEndsAndKeepsTheText) {
    const int depth = 100000;
    // 100000 nested parentheses must come back unchanged without the translator exhausting the
    // stack.
    const QString parens = QString(depth, u'(') + QStringLiteral("1") + QString(depth, u')');
    EXPECT_EQ(translateJetSql(QStringLiteral("SELECT ") + parens),
              QStringLiteral("SELECT ") + parens);
    QString signs;
    for (int i = 0; i < depth; ++i)
        signs += QStringLiteral("- ");
    EXPECT_EQ(translateJetSql(QStringLiteral("SELECT ") + signs + QStringLiteral("1")),
              QStringLiteral("SELECT ") + signs + QStringLiteral("1"));
    // An unclosed bracket is returned unchanged, so the output is "SELECT " (7 characters) plus
    // one character per bracket.
    EXPECT_EQ(translateJetSql(QStringLiteral("SELECT ") + QString(depth, u'[')).size(), 7 + depth);
}

// A list that is not plain at every level is read once, not again per level.
TEST(TranslationTest, BrokenListsAtEveryLevelAreReadOnce) {
    // Each of the 60 levels wraps the previous text as "(… x)", with "a b" at the centre, so no
    // level is a plain expression list. Reading every list again at each level would multiply the
    // work, yet the outer + must still become kvx_add with the date converted.
    QString jet = QStringLiteral("a b");
    for (int i = 0; i < 60; ++i)
        jet = u'(' + jet + QStringLiteral(" x)");
    jet = QStringLiteral("SELECT ") + jet + QStringLiteral(" + #2024/1/2#");
    const QString sqlite = translateJetSql(jet);
    EXPECT_TRUE(sqlite.startsWith(QStringLiteral("SELECT kvx_add(((("))) << sqlite.toStdString();
    EXPECT_TRUE(sqlite.endsWith(QStringLiteral(" x), '2024/01/02')"))) << sqlite.toStdString();
}

} // namespace
} // namespace kvx::jetdb
