// Translated Jet SQL run on a real SQLite database with the Jet functions registered.
#include "jetdb/jet_functions.h"
#include "jetdb/jet_sql_translator.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace kvx::jetdb {
namespace {

class JetSqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        ASSERT_TRUE(registerJetFunctions(m_db));
    }
    void TearDown() override { sqlite3_close(m_db); }

    // Runs a Jet statement; "" on success, else SQLite's message.
    std::string exec(const QString& jet) {
        char* message = nullptr;
        const QByteArray sql = translateJetSql(jet).toUtf8();
        const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message);
        std::string result = rc == SQLITE_OK ? "" : (message ? message : "error");
        sqlite3_free(message);
        return result;
    }

    void execOk(const QString& jet) { ASSERT_EQ(exec(jet), "") << jet.toStdString(); }

    // Every row of a Jet query, each cell written "int:12", "real:12.5", "text:ax" or "null",
    // cells joined by "|"; a failure gives "error:" and SQLite's message.
    std::vector<std::string> rows(const QString& jet) {
        const QByteArray sql = translateJetSql(jet).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return {std::string("error:") + sqlite3_errmsg(m_db)};
        std::vector<std::string> out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c)
                    row += '|';
                row += cell(st, c);
            }
            out.push_back(row);
        }
        if (rc != SQLITE_DONE)
            out.push_back(std::string("error:") + sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        return out;
    }

    std::string value(const QString& jet) {
        const auto r = rows(jet);
        return r.empty() ? "no row" : r.front();
    }

    static std::string cell(sqlite3_stmt* st, int c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            return "int:" + std::to_string(sqlite3_column_int64(st, c));
        case SQLITE_FLOAT:
            return "real:" + QString::number(sqlite3_column_double(st, c), 'g', 15).toStdString();
        case SQLITE_NULL:
            return "null";
        default:
            return "text:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        }
    }

    sqlite3* m_db = nullptr;
};

TEST_F(JetSqlTest, PlusConcatenatesTextsAndAddsNumbersInOneQuery) {
    execOk(QStringLiteral("CREATE TABLE T (ID CHAR(6), D DATE, N LONG, M CURRENCY)"));
    execOk(QStringLiteral("INSERT INTO T VALUES ('a',#2024/5/31#,1,12.5)"));
    EXPECT_EQ(value(QStringLiteral("SELECT ID + 'x' AS S, N + 1 AS P, val('12abc') AS V FROM T "
                                   "WHERE D <= #2024/06/01# AND ID = 'A'")),
              "text:ax|int:2|int:12");
    EXPECT_EQ(value(QStringLiteral("SELECT D, M + N, D + 1 FROM T")),
              "text:2024/05/31|real:13.5|text:2024/06/01");
}

TEST_F(JetSqlTest, ArithmeticKeepsJetPrecedence) {
    execOk(QStringLiteral("CREATE TABLE U (A LONG, B LONG, C LONG)"));
    execOk(QStringLiteral("INSERT INTO U VALUES (1, 2, 3)"));
    EXPECT_EQ(value(QStringLiteral("SELECT A + B * C, (A + B) * C, A - B - C, 7 / 2, C / A, "
                                   "-B ^ 2, 2 ^ 3 ^ 2, A + B & C FROM U")),
              "int:7|int:9|int:-4|real:3.5|real:3|real:-4|real:64|text:33");
}

TEST_F(JetSqlTest, RelativeAmountUpdatesAddToTheStoredAmount) {
    execOk(QStringLiteral("CREATE TABLE T_KVX_RIYOU (ID CHAR(6), CKIDATE DATE, CKODATE DATE, "
                          "KINGAKU CURRENCY)"));
    execOk(QStringLiteral("INSERT INTO T_KVX_RIYOU VALUES ('000001', #2024/5/31#, #2024/6/2#, 0)"));
    const QString where = QStringLiteral(" WHERE T_KVX_RIYOU.ID = '000001' AND "
                                         "(T_KVX_RIYOU.CKIDATE <= #2024/06/01# AND "
                                         "T_KVX_RIYOU.CKODATE >= #2024/06/01#)");
    execOk(QStringLiteral("UPDATE T_KVX_RIYOU  SET KINGAKU = KINGAKU + 12") + where);
    execOk(QStringLiteral("UPDATE T_KVX_RIYOU  SET KINGAKU = KINGAKU + 15000") + where);
    EXPECT_EQ(value(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")), "int:15012");
    execOk(QStringLiteral("UPDATE T_KVX_RIYOU  SET KINGAKU = KINGAKU - 15012") + where);
    EXPECT_EQ(value(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")), "int:0");
}

struct ExprCase {
    const char* expression;
    const char* expected;
};

void PrintTo(const ExprCase& c, std::ostream* os) {
    *os << c.expression;
}

// Each expression is selected from a table with one row: S = 'x', E = '' (empty text),
// Z = Null, I = 12, R = 12.5, D = '2024/05/31', T = '12' (a numeric text).
class ExpressionTest : public JetSqlTest, public ::testing::WithParamInterface<ExprCase> {
protected:
    void SetUp() override {
        JetSqlTest::SetUp();
        execOk(QStringLiteral("CREATE TABLE V (S CHAR(5), E CHAR(5), Z CHAR(5), I LONG, "
                              "R DOUBLE, D DATE, T CHAR(5))"));
        execOk(
            QStringLiteral("INSERT INTO V VALUES ('x', '', Null, 12, 12.5, #2024/05/31#, '12')"));
    }
};

TEST_P(ExpressionTest, Evaluates) {
    EXPECT_EQ(value(QStringLiteral("SELECT ") + QString::fromUtf8(GetParam().expression) +
                    QStringLiteral(" FROM V")),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    NullAndConcatenation, ExpressionTest,
    ::testing::Values(ExprCase{"S + Z", "null"}, ExprCase{"Z + 1", "null"},
                      ExprCase{"Z + Z", "null"}, ExprCase{"S & Z", "text:x"},
                      ExprCase{"Z & S", "text:x"}, ExprCase{"Z & Z", "null"},
                      ExprCase{"E & Z", "text:"}, ExprCase{"S + E", "text:x"},
                      ExprCase{"S & I", "text:x12"}, ExprCase{"S & R", "text:x12.5"},
                      ExprCase{"S & 12.0", "text:x12"}, ExprCase{"S + R", "text:x12.5"},
                      ExprCase{"R + S", "text:12.5x"}, ExprCase{"S + 'y' + S", "text:xyx"},
                      ExprCase{"I + R", "real:24.5"}, ExprCase{"I + I", "int:24"},
                      ExprCase{"T + T", "text:1212"}, ExprCase{"T + 1", "int:13"},
                      ExprCase{"T - 1", "int:11"},
                      ExprCase{"9223372036854775807 + I", "real:9.22337203685478e+18"}));

INSTANTIATE_TEST_SUITE_P(
    Dates, ExpressionTest,
    ::testing::Values(ExprCase{"D + 1", "text:2024/06/01"}, ExprCase{"1 + D", "text:2024/06/01"},
                      ExprCase{"D - 1", "text:2024/05/30"},
                      ExprCase{"D + 0.5", "text:2024/05/31 12:00:00"},
                      ExprCase{"#2024/12/31# + 1", "text:2025/01/01"},
                      ExprCase{"#2024/02/28# + 1", "text:2024/02/29"},
                      ExprCase{"#2024/06/01 18:00:00# + 0.25", "text:2024/06/02"},
                      ExprCase{"#2024/03/01# - #2024/02/01#", "int:29"},
                      ExprCase{"D - #2024/05/30 12:00:00#", "real:0.5"}, ExprCase{"D + Z", "null"},
                      ExprCase{"D <= #2024/06/01#", "int:1"}, ExprCase{"D = #5/31/2024#", "int:1"},
                      ExprCase{"'#2024/06/01#'", "text:#2024/06/01#"},
                      ExprCase{"#9999/12/31# + 1", "error:Date out of range in expression"},
                      ExprCase{"S - 1", "error:Data type mismatch in expression"}));

INSTANTIATE_TEST_SUITE_P(
    IntegerOperators, ExpressionTest,
    ::testing::Values(ExprCase{"7 \\ 2", "int:3"}, ExprCase{"-7 \\ 2", "int:-3"},
                      ExprCase{"7.6 \\ 2", "int:4"}, ExprCase{"2.5 \\ 1", "int:2"},
                      ExprCase{"3.5 \\ 1", "int:4"}, ExprCase{"7 \\ 0", "null"},
                      ExprCase{"I Mod 5", "int:2"}, ExprCase{"-7 Mod 3", "int:-1"},
                      ExprCase{"7.5 Mod 2", "int:0"}, ExprCase{"Z Mod 2", "null"},
                      ExprCase{"2 ^ -1", "real:0.5"},
                      ExprCase{"S \\ 2", "error:Data type mismatch in expression"}));

INSTANTIATE_TEST_SUITE_P(
    Functions, ExpressionTest,
    ::testing::Values(
        ExprCase{"mid('abcdef', 2, 3)", "text:bcd"}, ExprCase{"mid('abcdef', 4)", "text:def"},
        ExprCase{"left('abcdef', 2)", "text:ab"}, ExprCase{"left('abc', 0)", "text:"},
        ExprCase{"right('abcdef', 2)", "text:ef"}, ExprCase{"right('abc', 0)", "text:"},
        ExprCase{"right('abc', 5)", "text:abc"}, ExprCase{"right(Z, 2)", "null"},
        ExprCase{"iif(I > 10, 'big', 'small')", "text:big"},
        ExprCase{"iif(Z = 1, 'yes', 'no')", "text:no"}, ExprCase{"nz(Z)", "text:"},
        ExprCase{"nz(Z, 0)", "int:0"}, ExprCase{"nz(I, 0)", "int:12"},
        ExprCase{"ucase('abc') & lcase('DEF')", "text:ABCdef"}, ExprCase{"len('旅館abc')", "int:5"},
        ExprCase{"trim('  a  ') & '|'", "text:a|"}, ExprCase{"True", "int:-1"},
        ExprCase{"False", "int:0"}));

// VB's Val reads the leading number of a text.
INSTANTIATE_TEST_SUITE_P(
    Val, ExpressionTest,
    ::testing::Values(ExprCase{"val('12abc')", "int:12"}, ExprCase{"val('')", "int:0"},
                      ExprCase{"val('abc')", "int:0"}, ExprCase{"val('1.5e2')", "int:150"},
                      ExprCase{"val(' 1 2 3')", "int:123"}, ExprCase{"val('-12.5x')", "real:-12.5"},
                      ExprCase{"val('.5')", "real:0.5"}, ExprCase{"val('1,000')", "int:1"},
                      ExprCase{"val('1e')", "int:1"}, ExprCase{"val('0012')", "int:12"},
                      ExprCase{"val('&HFF')", "int:255"}, ExprCase{"val('&HFFFF')", "int:-1"},
                      ExprCase{"val('&O17')", "int:15"}, ExprCase{"val('１２')", "int:0"},
                      ExprCase{"val(Z)", "null"}, ExprCase{"val(12.0)", "int:12"},
                      ExprCase{"val(R)", "real:12.5"}, ExprCase{"val(T) + 1", "int:13"},
                      ExprCase{"val('99999999999999999999')", "real:1e+20"}));

INSTANTIATE_TEST_SUITE_P(
    Format, ExpressionTest,
    ::testing::Values(
        ExprCase{"format(1234567, '#,##0')", "text:1,234,567"},
        ExprCase{"format(0, '#,##0')", "text:0"},
        ExprCase{"format(-1234.5, '#,##0')", "text:-1,235"},
        ExprCase{"format(987654321, '###,###,###,##0')", "text:987,654,321"},
        ExprCase{"format(12399.6, '#############00')", "text:12400"},
        ExprCase{"format(5, '#############00')", "text:05"},
        ExprCase{"format(7, '000000')", "text:000007"},
        ExprCase{"format(1234567, '000000')", "text:1234567"},
        ExprCase{"format(T + 1, '000000')", "text:000013"},
        ExprCase{"format(1.005, '0.00')", "text:1.01"}, ExprCase{"format(2.5, '0')", "text:3"},
        ExprCase{"format(-0.4, '0')", "text:0"}, ExprCase{"format(0.5, '#.##')", "text:.5"},
        ExprCase{"format(12, '#.##')", "text:12."}, ExprCase{"format(0.256, '0.0%')", "text:25.6%"},
        ExprCase{"format(1234567, '000-0000')", "text:123-4567"},
        ExprCase{"format(-5, '0;(0)')", "text:(5)"},
        ExprCase{"format(0, '0;-0;ゼロ')", "text:ゼロ"},
        ExprCase{"format(1234, '¥#,##0円')", "text:¥1,234円"},
        ExprCase{"format(12345678, '#,##0,')", "text:12,346"},
        ExprCase{"format('1234', '#,##0')", "text:1,234"},
        ExprCase{"format('abc', '0')", "text:abc"}, ExprCase{"format(Z, '0')", "null"},
        ExprCase{"format(R)", "text:12.5"}, ExprCase{"format(12.0)", "text:12"},
        ExprCase{"format(D)", "text:2024/05/31"},
        ExprCase{"format('2024/06/01 09:05:07', 'yyyy/mm/dd hh:nn:ss')",
                 "text:2024/06/01 09:05:07"},
        ExprCase{"format('2024/06/01 09:05:07', 'yyyy年mm月dd日 hh時mm分ss秒')",
                 "text:2024年06月01日 09時05分07秒"},
        ExprCase{"format('2024/06/01 09:05:07', 'yymmddhhmmss')", "text:240601090507"},
        ExprCase{"format('2024/06/01 09:05:07', 'hh:mm')", "text:09:05"},
        ExprCase{"format('2024/06/01 13:05:07', 'h:nn AM/PM')", "text:1:05 PM"},
        ExprCase{"format(D, 'yyyy/m/d')", "text:2024/5/31"},
        ExprCase{"format(D, 'yyyy/mm/01')", "text:2024/05/01"},
        ExprCase{"format(D, 'yyyy年mm月')", "text:2024年05月"},
        ExprCase{"format(D, '\"Day\" d aaaa')", "text:Day 31 金曜日"},
        ExprCase{"format('2024/06/01', 'ggge年m月d日')", "text:令和6年6月1日"},
        ExprCase{"format('1989/01/07', 'ggge年')", "text:昭和64年"},
        ExprCase{"format(45444, 'yyyy/mm/dd')", "text:2024/06/01"},
        ExprCase{"format('2024/06/01', '0')", "text:45444"},
        ExprCase{"format(kvx_todate('2024/06/01'), 'yyyy/mm/dd')", "text:2024/06/01"}));

INSTANTIATE_TEST_SUITE_P(
    Dates2, ExpressionTest,
    ::testing::Values(
        ExprCase{"to_date('20240601103000','yyyymmddhh24miss')", "text:2024/06/01 10:30:00"},
        ExprCase{"to_date('20240601000000','yyyymmddhhnnss')", "text:2024/06/01"},
        ExprCase{"to_date('2024/6/1','yyyy/mm/dd')", "text:2024/06/01"},
        ExprCase{"to_date('2024-06-01 10:30','YYYY-MM-DD HH24:MI')", "text:2024/06/01 10:30:00"},
        ExprCase{"to_date(Z, 'yyyymmdd')", "null"},
        ExprCase{"to_date('20241301','yyyymmdd')",
                 "error:The text '20241301' is not a date of the given format"},
        ExprCase{"kvx_jetdate('2024/6/1')", "text:2024/06/01"},
        ExprCase{"kvx_jetdate('2024-06-01 10:00')", "text:2024/06/01 10:00:00"},
        ExprCase{"kvx_jetdate('2024/06/01 00:00:00')", "text:2024/06/01"},
        ExprCase{"kvx_jetdate('6/1/2024')", "text:2024/06/01"},
        ExprCase{"kvx_jetdate('abc')", "text:abc"}, ExprCase{"kvx_jetdate(I)", "int:12"},
        ExprCase{"kvx_jetdate(Z)", "null"}));

TEST_F(JetSqlTest, NowAndTodayGiveTheStoredForm) {
    const auto now = QString::fromStdString(value(QStringLiteral("SELECT GETDATE() システム日付")));
    const auto today = QString::fromStdString(value(QStringLiteral("SELECT date()")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^text:\d{4}/\d\d/\d\d( \d\d:\d\d:\d\d)?$)"))
                    .match(now)
                    .hasMatch())
        << now.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^text:\d{4}/\d\d/\d\d$)")).match(today).hasMatch())
        << today.toStdString();
    EXPECT_TRUE(now.startsWith(today.left(15)));
}

TEST_F(JetSqlTest, HashInsideLiteralAndUnmatchedQuote) {
    execOk(QStringLiteral("CREATE TABLE T (A CHAR(20))"));
    execOk(QStringLiteral("INSERT INTO T VALUES ('#2024/06/01#')"));
    EXPECT_EQ(value(QStringLiteral("SELECT A FROM T WHERE A = '#2024/06/01#'")),
              "text:#2024/06/01#");
    EXPECT_EQ(value(QStringLiteral("SELECT A FROM T WHERE A = 'it")),
              "error:unrecognized token: \"'it\"");
    EXPECT_EQ(value(QStringLiteral("SELECT A FROM T WHERE A = \"#2024/06/01#\"")),
              "text:#2024/06/01#");
}

TEST_F(JetSqlTest, TextColumnsCompareWithoutLetterCase) {
    execOk(QStringLiteral("CREATE TABLE T_KVX_SYAIN (NAME TEXT(20), KNAME MEMO, PASSWORD TEXT, "
                          "CREDATE DATE)"));
    execOk(QStringLiteral("INSERT INTO T_KVX_SYAIN VALUES ('Admin', 'Kanri Taro', 'sffjjbor', "
                          "'2024/06/01 10:00:00')"));
    EXPECT_EQ(value(QStringLiteral(" SELECT COUNT(*) FROM T_KVX_SYAIN  WHERE NAME = 'ADMIN' AND "
                                   "PASSWORD = 'SFFJJBOR'")),
              "int:1");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_KVX_SYAIN WHERE KNAME LIKE 'kanri%'")),
              "int:1");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_KVX_SYAIN WHERE NAME IN ('admin')")),
              "int:1");
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(NAME) FROM T_KVX_SYAIN WHERE NAME >= 'admin'")),
              "text:Admin");
}

TEST_F(JetSqlTest, PrefixLikeOnTextColumnUsesTheIndex) {
    execOk(QStringLiteral("CREATE TABLE T_POSTDIC (POSTNO CHAR(7), ADRS1 TEXT, ADRS2 TEXT, "
                          "ADRS3 TEXT)"));
    execOk(QStringLiteral("CREATE INDEX IX_POSTNO ON T_POSTDIC (POSTNO)"));
    for (int i = 0; i < 50; ++i)
        execOk(QStringLiteral("INSERT INTO T_POSTDIC VALUES ('%1', '東京都', '千代田区', '丸の内')")
                   .arg(1000000 + i * 1000));
    const QString query =
        QStringLiteral("SELECT * FROM T_POSTDIC WHERE POSTNO LIKE '100%' ORDER BY POSTNO");
    const auto plan = rows(QStringLiteral("EXPLAIN QUERY PLAN ") + query);
    std::string planText;
    for (const auto& row : plan)
        planText += row + "\n";
    EXPECT_NE(planText.find("USING INDEX IX_POSTNO (POSTNO>? AND POSTNO<?)"), std::string::npos)
        << planText;
    EXPECT_EQ(rows(query).size(), 10u); // 1000000 to 1009000
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_POSTDIC WHERE ADRS1 LIKE "
                                   "'東京都%' AND ADRS2+ADRS3 LIKE '千代田区丸%'")),
              "int:50");
}

TEST_F(JetSqlTest, JetStatementsRunAsJetRunsThem) {
    execOk(
        QStringLiteral("CREATE TABLE T_KVX_ROOM(ID CHAR(6) PRIMARY KEY,ROOMNAME CHAR(10),"
                       "ROOMSIZE CHAR(8),USERNUM LONG,MEMOX CHAR(60),CREDATE DATE,UPDDATE Date);"));
    execOk(QStringLiteral("INSERT INTO T_KVX_ROOM VALUES ( '000001','松','10畳',4,'',"
                          "#2024/06/01 10:00:00#,#2024/06/01 10:00:00#)"));
    execOk(QStringLiteral("INSERT INTO T_KVX_ROOM VALUES ( '000002','竹','8畳',3,'',"
                          "#2024/06/01 10:00:00#,#2024/06/01 10:00:00#)"));
    EXPECT_EQ(value(QStringLiteral("SELECT TOP 1 ID FROM T_KVX_ROOM ORDER BY ID DESC")),
              "text:000002");
    EXPECT_EQ(value(QStringLiteral("SELECT CREDATE FROM T_KVX_ROOM WHERE ID = '000001'")),
              "text:2024/06/01 10:00:00");
    // A primary key refuses Null as Jet's does.
    EXPECT_NE(exec(QStringLiteral("INSERT INTO T_KVX_ROOM (ID) VALUES (Null)")), "");
    EXPECT_NE(exec(QStringLiteral("INSERT INTO T_KVX_ROOM (ID) VALUES ('000001')")), "");
    execOk(QStringLiteral("delete * from T_KVX_ROOM"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_KVX_ROOM")), "int:0");
    execOk(QStringLiteral("CREATE TABLE B (F BIT)"));
    execOk(QStringLiteral("INSERT INTO B VALUES (True)"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM B WHERE F = True")), "int:1");
}

TEST_F(JetSqlTest, DeclaredTypesStayReadableAndTextTypesGetTextAffinity) {
    execOk(
        QStringLiteral("CREATE TABLE T (A MEMO, B STRING, C CHAR(6), D LONG, E CURRENCY, F DATE)"));
    execOk(QStringLiteral("INSERT INTO T VALUES (1, 2, 3, '4', '5', '2024/06/01')"));
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(A), typeof(B), typeof(C), typeof(D), typeof(E), "
                                   "typeof(F) FROM T")),
              "text:text|text:text|text:text|text:integer|text:integer|text:text");
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(type, ',') FROM pragma_table_info('T')")),
              "text:LONGTEXT,TEXT,CHAR(6),LONG,CURRENCY,DATE");
}

TEST_F(JetSqlTest, PureFunctionsMayServeInIndexesAndTriggers) {
    execOk(QStringLiteral("CREATE TABLE M (KBN CHAR(1), D DATE)"));
    EXPECT_EQ(
        sqlite3_exec(m_db, "CREATE INDEX IX_KBN ON M (kvx_val(KBN))", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(m_db,
                           "CREATE TRIGGER M_D AFTER INSERT ON M BEGIN UPDATE M SET D = "
                           "kvx_jetdate(D) WHERE rowid = NEW.rowid; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    execOk(QStringLiteral("INSERT INTO M VALUES ('2', '2024/6/1')"));
    EXPECT_EQ(value(QStringLiteral("SELECT D FROM M WHERE val(KBN) <= 2")), "text:2024/06/01");
    EXPECT_NE(sqlite3_exec(m_db, "CREATE INDEX IX_NOW ON M (kvx_now())", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

} // namespace
} // namespace kvx::jetdb
