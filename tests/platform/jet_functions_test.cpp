// Translated Jet SQL run on a real SQLite database with the Jet functions registered and on
// a real PostgreSQL server through the connection the session uses.
#include "jetdb/jet_functions.h"
#include "jetdb/jet_sql_translator.h"
#include "jetdb/server_connection.h"
#include "support/pg_server.h"
#include "values/jet_date.h"

#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace kvx::jetdb {
namespace {

// Runs translated Jet SQL on one provider. Cells are written "int:12", "real:12.5", "text:ax"
// or "null" and joined by "|"; a failure gives "error:" and the database's message.
class JetSqlRunner {
public:
    virtual ~JetSqlRunner() = default;
    virtual std::string exec(const QString& jet) = 0;
    virtual std::vector<std::string> rows(const QString& jet) = 0;
};

// The file: SQLite with the Jet functions registered; cells by their storage class.
class FileRunner : public JetSqlRunner {
public:
    // Opens a private in-memory database for each runner, so every test starts with no tables. The
    // Jet functions are registered before any statement runs because translated SQL calls the kvx_
    // functions. A failure is recorded as a test failure, but construction goes on.
    FileRunner() {
        EXPECT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        EXPECT_TRUE(registerJetFunctions(m_db));
    }
    ~FileRunner() override { sqlite3_close(m_db); }
    sqlite3* db() const { return m_db; }

    // Translates the whole text and hands it to sqlite3_exec, which runs every statement in it, so
    // a translated text holding several statements all take effect. On success the result is "",
    // which is what execOk compares against. On failure it is SQLite's message without the
    // "error:" prefix that rows() adds.
    std::string exec(const QString& jet) override {
        char* message = nullptr;
        const QByteArray sql = translateJetSql(jet).toUtf8();
        const int rc = sqlite3_exec(db(), sql.constData(), nullptr, nullptr, &message);
        // When SQLite reports failure without giving a message, the fixed word "error" still makes
        // the result differ from "". The message buffer comes from SQLite and is released with
        // sqlite3_free; freeing a null pointer is harmless.
        std::string result = rc == SQLITE_OK ? "" : (message ? message : "error");
        sqlite3_free(message);
        return result;
    }

    // Only the first statement of the translated text is prepared, because the tail pointer is
    // ignored. A prepare failure yields a single "error:" entry. A failure while stepping is
    // appended after the rows already read. A failing expression such as "#9999/12/31# + 1"
    // produces no row before the error, so value() returns the error as the first entry.
    std::vector<std::string> rows(const QString& jet) override {
        const QByteArray sql = translateJetSql(jet).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return {std::string("error:") + sqlite3_errmsg(m_db)};
        std::vector<std::string> out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string row;
            // Each cell is rendered by cell() and joined with "|". For example, the three columns
            // of "ID + 'x', N + 1, val('12abc')" give "text:ax|int:2|int:12".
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

private:
    // The prefix follows the storage class of the value in this row, not the declared column type.
    // That is why "7 / 2" shows as "real:3.5" and a date kept as text shows as "text:2024/06/01".
    // The default branch covers text and also any other class, which is read as text.
    static std::string cell(sqlite3_stmt* st, int c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            return "int:" + std::to_string(sqlite3_column_int64(st, c));
        case SQLITE_FLOAT:
            // Fifteen significant digits with 'g' drop trailing zeros and switch to an exponent
            // for large values. For example, 9223372036854775807 + 12 computed as a double prints
            // "9.22337203685478e+18", and 3.0 prints "3".
            return "real:" + QString::number(sqlite3_column_double(st, c), 'g', 15).toStdString();
        case SQLITE_NULL:
            return "null";
        default:
            return "text:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        }
    }

    sqlite3* m_db = nullptr;
};

// The server: the connection the session uses, on a database of the test program's server
// emptied of tables before each test. Cells by the field types the windows read: whole
// numbers "int:", other numbers "real:", dates in their stored form as on the file.
class ServerRunner : public JetSqlRunner {
public:
    // The static lambda runs once per process: the first server runner checks that the test server
    // is running and obtains a new database, and every later runner reuses that connection string.
    // Each runner then opens its own connection, passing 30 as the timeout argument. It then drops
    // every table in the public schema, so a test never sees tables created by an earlier one.
    ServerRunner() {
        static const QString conninfo = [] {
            test::PgServer& server = test::PgServer::instance();
            EXPECT_TRUE(server.running()) << server.failure().toStdString();
            return server.newDatabase();
        }();
        DbError error;
        EXPECT_TRUE(m_connection.open(conninfo, 30, error)) << error.description.toStdString();
        // If the connection could not be opened, the table cleanup is skipped. Every later exec or
        // rows call then reports the connection's error instead.
        if (!m_connection.isOpen())
            return;
        const auto tables = m_connection.query(
            QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public'"), error);
        // The loop also ends at once when the query returned no record set. The DROP goes through
        // exec, so a failure to drop is reported as a test failure with its message.
        for (; tables && !tables->eof(); tables->moveNext())
            EXPECT_EQ(exec(QStringLiteral("DROP TABLE ") + tables->value(0).toString()), "");
    }

    // The text goes to the connection as written; any rewriting for the server is done by the
    // connection itself. As on the file, success gives "" and failure gives the bare description
    // without the "error:" prefix.
    std::string exec(const QString& jet) override {
        DbError error;
        if (m_connection.execute(jet, error))
            return "";
        return error.description.toStdString();
    }

    // A failed query yields a single "error:" entry. Unlike the file runner, no error can be
    // appended after rows, because rows are read from an already opened record set.
    std::vector<std::string> rows(const QString& jet) override {
        DbError error;
        auto rs = m_connection.query(jet, error);
        if (!rs)
            return {"error:" + error.description.toStdString()};
        std::vector<std::string> out;
        for (; !rs->eof(); rs->moveNext()) {
            std::string row;
            for (int c = 0; c < rs->fieldCount(); ++c) {
                if (c)
                    row += '|';
                row += cell(rs->fieldType(c), rs->value(c));
            }
            out.push_back(row);
        }
        return out;
    }

private:
    // Cells are rendered from the field type the connection reports, so that the strings match the
    // file's. Booleans become -1 and 0, as Jet's True and False are; this is why comparisons give
    // "int:-1" on the server where the file gives "int:1". Whole currency amounts show as "int:"
    // so that 15012.0 matches the file's integer 15012. Dates are printed in the stored form used
    // on the file.
    static std::string cell(int type, const Variant& value) {
        if (value.isNull())
            return "null";
        switch (type) {
        case adBoolean:
            return value.toBool() ? "int:-1" : "int:0";
        case adTinyInt:
        case adUnsignedTinyInt:
        case adSmallInt:
        case adInteger:
            return "int:" + std::to_string(value.toInt64());
        case adCurrency:
        case adBigInt:
        case adSingle:
        case adDouble:
        case adNumeric:
        case adDecimal: {
            const double number = value.toDouble();
            // Only currency gets the whole-number shortcut. Other numeric types always print as
            // "real:", where 'g' formatting turns 3.0 into "real:3", which is how "C / A" matches
            // the file.
            if (type == adCurrency && number == std::floor(number))
                return "int:" + std::to_string(qint64(number));
            return "real:" + QString::number(number, 'g', 15).toStdString();
        }
        case adDate:
            return "text:" + formatStoredDate(value.toDate()).toStdString();
        default:
            return "text:" + value.toString().toStdString();
        }
    }

    ServerConnection m_connection;
};

enum class Provider { File, Server };

// Used as the parameter name, so instantiated tests are named with a "File" or "Server" suffix.
std::string providerName(Provider provider) {
    return provider == Provider::File ? "File" : "Server";
}

// One expression and what its single-cell result must be. expected is the file's answer and also
// the server's unless onServer is set, in which case onServer is compared when running on the
// server.
struct ExprCase {
    const char* expression;
    const char* expected;
    const char* onServer = nullptr; // where the server's answer differs in a way that is harmless
};

class JetSqlTest : public ::testing::Test {
protected:
    // Replacing m_runner destroys any previous runner first, which closes its database or
    // connection.
    void open(Provider provider) {
        m_provider = provider;
        if (provider == Provider::File)
            m_runner = std::make_unique<FileRunner>();
        else
            m_runner = std::make_unique<ServerRunner>();
    }
    bool onServer() const { return m_provider == Provider::Server; }

    std::string exec(const QString& jet) { return m_runner->exec(jet); }
    // A fatal assertion inside this helper returns only from the helper, so the calling test goes
    // on with its next statement.
    void execOk(const QString& jet) { ASSERT_EQ(exec(jet), "") << jet.toStdString(); }
    std::vector<std::string> rows(const QString& jet) { return m_runner->rows(jet); }
    // Only the first row counts. An "error:" entry also counts as a row, so a failure comes back
    // as its message, and an empty result set as "no row".
    std::string value(const QString& jet) {
        const auto r = rows(jet);
        return r.empty() ? "no row" : r.front();
    }

    // A table with one row: S = 'x', E = '' (empty text), Z = Null, I = 12, R = 12.5,
    // D = '2024/05/31', T = '12' (a numeric text).
    void createValueTable() {
        // Columns are declared with Jet type names. On the file, the text columns get
        // case-insensitive collation from the translator.
        execOk(QStringLiteral("CREATE TABLE V (S CHAR(5), E CHAR(5), Z CHAR(5), I LONG, "
                              "R DOUBLE, D DATE, T CHAR(5))"));
        execOk(
            QStringLiteral("INSERT INTO V VALUES ('x', '', Null, 12, 12.5, #2024/05/31#, '12')"));
    }

    // Each expression selected from the value table.
    template <size_t N> void expectAll(const ExprCase (&cases)[N]) {
        for (const ExprCase& c : cases) {
            // The server answer replaces the expected one only on the server and only for cases
            // that give one. For example, "T + 1" expects "int:13" on the file and "text:13" on
            // the server.
            const char* expected = onServer() && c.onServer ? c.onServer : c.expected;
            // Every expression is selected against the single row of V, so column names in it read
            // that row's values.
            EXPECT_EQ(value(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression) +
                            QStringLiteral(" FROM V")),
                      expected)
                << c.expression;
        }
    }

    Provider m_provider = Provider::File;
    std::unique_ptr<JetSqlRunner> m_runner;
};

// What the windows' statements rely on, on the file and on the server alike.
class BothProvidersTest : public JetSqlTest, public ::testing::WithParamInterface<Provider> {
protected:
    // Each test of this fixture runs once per provider, each time on a freshly opened runner.
    void SetUp() override { open(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Providers, BothProvidersTest,
                         ::testing::Values(Provider::File, Provider::Server),
                         [](const auto& info) { return providerName(info.param); });

// What only the file database has (its query plans, storage classes, indexes on functions).
class FileJetSqlTest : public JetSqlTest {
protected:
    void SetUp() override { open(Provider::File); }
    // The cast is valid because SetUp always opens the file provider for this fixture.
    sqlite3* db() const { return static_cast<FileRunner*>(m_runner.get())->db(); }
};

// ID = 'A' matches the stored 'a' because text compares without letter case. D lies before
// 2024/06/01, and val('12abc') reads 12. In the second query, currency 12.5 + 1 gives 13.5, and
// the date plus 1 is the next day in the stored form.
TEST_P(BothProvidersTest, PlusConcatenatesTextsAndAddsNumbersInOneQuery) {
    execOk(QStringLiteral("CREATE TABLE T (ID CHAR(6), D DATE, N LONG, M CURRENCY)"));
    execOk(QStringLiteral("INSERT INTO T VALUES ('a',#2024/5/31#,1,12.5)"));
    EXPECT_EQ(value(QStringLiteral("SELECT ID + 'x' AS S, N + 1 AS P, val('12abc') AS V FROM T "
                                   "WHERE D <= #2024/06/01# AND ID = 'A'")),
              "text:ax|int:2|int:12");
    EXPECT_EQ(value(QStringLiteral("SELECT D, M + N, D + 1 FROM T")),
              "text:2024/05/31|real:13.5|text:2024/06/01");
}

// Traced with A=1, B=2, C=3: 1 + 2*3 = 7; (1+2)*3 = 9; subtraction goes left to right, 1-2-3 = -4;
// / always gives a real, so 7/2 = 3.5 and 3/1 = 3. Minus is applied after ^, so -B^2 = -(2^2) =
// -4. ^ groups left to right, (2^3)^2 = 64. + binds tighter than &, so (1+2) & 3 = "33".
TEST_P(BothProvidersTest, ArithmeticKeepsJetPrecedence) {
    execOk(QStringLiteral("CREATE TABLE U (A LONG, B LONG, C LONG)"));
    execOk(QStringLiteral("INSERT INTO U VALUES (1, 2, 3)"));
    EXPECT_EQ(value(QStringLiteral("SELECT A + B * C, (A + B) * C, A - B - C, 7 / 2, C / A, "
                                   "-B ^ 2, 2 ^ 3 ^ 2, A + B & C FROM U")),
              "int:7|int:9|int:-4|real:3.5|real:3|real:-4|real:64|text:33");
}

// Two relative updates add to 0, giving 0 + 12 + 15000 = 15012; subtracting 15012 brings the
// amount back to 0. The date range 5/31 to 6/2 contains 6/1, so the WHERE clause matches the one
// row each time. The doubled space before SET is kept on purpose.
TEST_P(BothProvidersTest, RelativeAmountUpdatesAddToTheStoredAmount) {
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

class ExpressionTest : public BothProvidersTest {
protected:
    void SetUp() override {
        BothProvidersTest::SetUp();
        createValueTable();
    }
};

INSTANTIATE_TEST_SUITE_P(Providers, ExpressionTest,
                         ::testing::Values(Provider::File, Provider::Server),
                         [](const auto& info) { return providerName(info.param); });

// + gives Null when either side is Null. & treats a single Null as empty text and gives Null only
// when both sides are Null. A + with a text and a number concatenates, while T + T joins the two
// numeric texts as "1212". A numeric text with a number adds: T + 1 = 13. Adding 12 to the largest
// 64-bit integer overflows: on the file it falls back to a real, on the server it is an error.
TEST_P(ExpressionTest, NullAndConcatenation) {
    static const ExprCase cases[] = {{"S + Z", "null"},
                                     {"Z + 1", "null"},
                                     {"Z + Z", "null"},
                                     {"S & Z", "text:x"},
                                     {"Z & S", "text:x"},
                                     {"Z & Z", "null"},
                                     {"E & Z", "text:"},
                                     {"S + E", "text:x"},
                                     {"S & I", "text:x12"},
                                     {"S & R", "text:x12.5"},
                                     {"S & 12.0", "text:x12"},
                                     {"S + R", "text:x12.5"},
                                     {"R + S", "text:12.5x"},
                                     {"S + 'y' + S", "text:xyx"},
                                     {"I + R", "real:24.5"},
                                     {"I + I", "int:24"},
                                     {"T + T", "text:1212"},
                                     {"T + 1", "int:13", "text:13"},
                                     {"T - 1", "int:11"},
                                     {"'5' + 1", "int:6"},
                                     {"I + 1 - I", "int:1"},
                                     {"'a' + 'b'", "text:ab"},
                                     {"R - T", "real:0.5"},
                                     {"9223372036854775807 + I", "real:9.22337203685478e+18",
                                      "error:bigint out of range (SQLSTATE 22003)"}};
    expectAll(cases);
}

// A date plus a fraction adds part of a day: 0.5 is 12 hours, and 18:00 + 0.25 (6 hours) reaches
// midnight of 6/2, shown without a time. Date minus date gives days, and 2024/03/01 - 2024/02/01 =
// 29 because 2024 is a leap year. #5/31/2024# is read month first. A true comparison is 1 on the
// file and -1 on the server.
TEST_P(ExpressionTest, Dates) {
    static const ExprCase cases[] = {
        {"D + 1", "text:2024/06/01"},
        {"1 + D", "text:2024/06/01"},
        {"D - 1", "text:2024/05/30"},
        {"D + 0.5", "text:2024/05/31 12:00:00"},
        {"#2024/12/31# + 1", "text:2025/01/01"},
        {"#2024/02/28# + 1", "text:2024/02/29"},
        {"#2024/06/01 18:00:00# + 0.25", "text:2024/06/02"},
        {"#2024/03/01# - #2024/02/01#", "int:29"},
        {"D - #2024/05/30 12:00:00#", "real:0.5"},
        {"D + Z", "null"},
        {"D <= #2024/06/01#", "int:1", "int:-1"},
        {"D = #5/31/2024#", "int:1", "int:-1"},
        {"'#2024/06/01#'", "text:#2024/06/01#"},
        {"#9999/12/31# + 1", "error:Date out of range in expression",
         "error:Date out of range in expression (SQLSTATE 22008)"},
        {"S - 1", "error:Data type mismatch in expression",
         "error:invalid input syntax for type numeric: \"x\" (SQLSTATE 22P02)"}};
    expectAll(cases);
}

TEST_P(ExpressionTest, IntegerOperators) {
    static const ExprCase cases[] = {
        {"7 \\ 2", "int:3"},
        {"-7 \\ 2", "int:-3"},
        {"7.6 \\ 2", "int:4"},
        {"2.5 \\ 1", "int:2"},
        {"3.5 \\ 1", "int:4"},
        {"7 \\ 0", "null", "error:division by zero (SQLSTATE 22012)"},
        {"I Mod 5", "int:2"},
        {"-7 Mod 3", "int:-1"},
        {"7.5 Mod 2", "int:0"},
        {"Z Mod 2", "null"},
        {"2 ^ -1", "real:0.5"},
        {"S \\ 2", "error:Data type mismatch in expression",
         "error:invalid input syntax for type double precision: \"x\" (SQLSTATE 22P02)"}};
    expectAll(cases);
}

// right with a count beyond the length returns the whole text. iif comparing Null with 1 takes the
// false branch on the file. nz without a default gives empty text. len counts characters, so two
// kanji plus "abc" are 5. True and False read as -1 and 0.
TEST_P(ExpressionTest, Functions) {
    static const ExprCase cases[] = {
        {"mid('abcdef', 2, 3)", "text:bcd"},
        {"mid('abcdef', 4)", "text:def"},
        {"left('abcdef', 2)", "text:ab"},
        {"left('abc', 0)", "text:"},
        {"right('abcdef', 2)", "text:ef"},
        {"right('abc', 0)", "text:"},
        {"right('abc', 5)", "text:abc"},
        {"right(Z, 2)", "null"},
        {"iif(I > 10, 'big', 'small')", "text:big"},
        {"iif(Z = 1, 'yes', 'no')", "text:no",
         "error:operator does not exist: citext = integer (SQLSTATE 42883)"},
        {"nz(Z)", "text:"},
        {"nz(Z, 0)", "int:0", "text:0"},
        {"nz(I, 0)", "int:12"},
        {"ucase('abc') & lcase('DEF')", "text:ABCdef"},
        {"len('旅館abc')", "int:5"},
        {"trim('  a  ') & '|'", "text:a|"},
        {"True", "int:-1"},
        {"False", "int:0"}};
    expectAll(cases);
}

// VB's Val reads the leading number of a text.
TEST_P(ExpressionTest, Val) {
    // Traced: spaces inside the number are skipped, so ' 1 2 3' reads 123. Reading stops at the
    // first character that cannot continue a number: '1,000' reads 1 and '1e' reads 1. '&HFFFF' is
    // read as a 16-bit value, giving -1. Full-width digits are not digits here, so the result is
    // 0. A number beyond the 64-bit range comes back as a real, 1e+20.
    static const ExprCase cases[] = {{"val('12abc')", "int:12"},
                                     {"val('')", "int:0"},
                                     {"val('abc')", "int:0"},
                                     {"val('1.5e2')", "int:150"},
                                     {"val(' 1 2 3')", "int:123"},
                                     {"val('-12.5x')", "real:-12.5"},
                                     {"val('.5')", "real:0.5"},
                                     {"val('1,000')", "int:1"},
                                     {"val('1e')", "int:1"},
                                     {"val('0012')", "int:12"},
                                     {"val('&HFF')", "int:255"},
                                     {"val('&HFFFF')", "int:-1"},
                                     {"val('&O17')", "int:15"},
                                     {"val('１２')", "int:0"},
                                     {"val(Z)", "null"},
                                     {"val(12.0)", "int:12"},
                                     {"val(R)", "real:12.5"},
                                     {"val(T) + 1", "int:13"},
                                     {"val('99999999999999999999')", "real:1e+20"}};
    expectAll(cases);
}

TEST_P(ExpressionTest, Format) {
    // Rounding is half away from zero: -1234.5 → -1,235, 1.005 → 1.01, 2.5 → 3. -0.4 rounds to 0
    // and loses its sign. A trailing comma divides by 1000, so 12345678 → 12,346. ';' separates
    // the positive, negative and zero sections. mm right after hh is read as minutes, so
    // 'yymmddhhmmss' gives 24 06 01 09 05 07. The number 45444 is read as a date serial,
    // 2024/06/01, and back again.
    static const ExprCase cases[] = {
        {"format(1234567, '#,##0')", "text:1,234,567"},
        {"format(0, '#,##0')", "text:0"},
        {"format(-1234.5, '#,##0')", "text:-1,235"},
        {"format(987654321, '###,###,###,##0')", "text:987,654,321"},
        {"format(12399.6, '#############00')", "text:12400"},
        {"format(5, '#############00')", "text:05"},
        {"format(7, '000000')", "text:000007"},
        {"format(1234567, '000000')", "text:1234567"},
        {"format(T + 1, '000000')", "text:000013"},
        {"format(1.005, '0.00')", "text:1.01"},
        {"format(2.5, '0')", "text:3"},
        {"format(-0.4, '0')", "text:0"},
        {"format(0.5, '#.##')", "text:.5"},
        {"format(12, '#.##')", "text:12."},
        {"format(0.256, '0.0%')", "text:25.6%"},
        {"format(1234567, '000-0000')", "text:123-4567"},
        {"format(-5, '0;(0)')", "text:(5)"},
        {"format(0, '0;-0;ゼロ')", "text:ゼロ"},
        {"format(1234, '¥#,##0円')", "text:¥1,234円"},
        {"format(12345678, '#,##0,')", "text:12,346"},
        {"format('1234', '#,##0')", "text:1,234"},
        {"format('abc', '0')", "text:abc"},
        {"format(Z, '0')", "null"},
        {"format(R)", "text:12.5"},
        {"format(12.0)", "text:12"},
        {"format(D)", "text:2024/05/31"},
        {"format('2024/06/01 09:05:07', 'yyyy/mm/dd hh:nn:ss')", "text:2024/06/01 09:05:07"},
        {"format('2024/06/01 09:05:07', 'yyyy年mm月dd日 hh時mm分ss秒')",
         "text:2024年06月01日 09時05分07秒"},
        {"format('2024/06/01 09:05:07', 'yymmddhhmmss')", "text:240601090507"},
        {"format('2024/06/01 09:05:07', 'hh:mm')", "text:09:05"},
        {"format('2024/06/01 13:05:07', 'h:nn AM/PM')", "text:1:05 PM"},
        {"format(D, 'yyyy/m/d')", "text:2024/5/31"},
        {"format(D, 'yyyy/mm/01')", "text:2024/05/01"},
        {"format(D, 'yyyy年mm月')", "text:2024年05月"},
        {"format(D, '\"Day\" d aaaa')", "text:Day 31 金曜日"},
        {"format('2024/06/01', 'ggge年m月d日')", "text:令和6年6月1日"},
        {"format('1989/01/07', 'ggge年')", "text:昭和64年"},
        {"format(45444, 'yyyy/mm/dd')", "text:2024/06/01"},
        {"format('2024/06/01', '0')", "text:45444"},
        {"format(kvx_todate('2024/06/01'), 'yyyy/mm/dd')", "text:2024/06/01"}};
    expectAll(cases);
}

TEST_P(ExpressionTest, ToDate) {
    // Both 'hh24miss' and 'hhnnss' read hours, minutes and seconds. A result at midnight is shown
    // without its time. Month 13 is refused, on the file with its own message and on the server
    // with the server's.
    static const ExprCase cases[] = {
        {"to_date('20240601103000','yyyymmddhh24miss')", "text:2024/06/01 10:30:00"},
        {"to_date('20240601000000','yyyymmddhhnnss')", "text:2024/06/01"},
        {"to_date('2024/6/1','yyyy/mm/dd')", "text:2024/06/01"},
        {"to_date('2024-06-01 10:30','YYYY-MM-DD HH24:MI')", "text:2024/06/01 10:30:00"},
        {"to_date(Z, 'yyyymmdd')", "null"},
        {"to_date('20241301','yyyymmdd')",
         "error:The text '20241301' is not a date of the given format",
         "error:date/time field value out of range: \"20241301\" (SQLSTATE 22008)"}};
    expectAll(cases);
}

// The file keeps dates as text; its triggers bring every written date to the stored form.
TEST_F(FileJetSqlTest, JetDateGivesTheStoredForm) {
    // kvx_jetdate rewrites a date text into the stored form, putting the year first, padding month
    // and day, and dropping a midnight time. Text that is not a date is an error, including
    // 2026/02/30, since 2026 is not a leap year. A blank text, a number and Null pass through
    // unchanged.
    createValueTable();
    static const ExprCase cases[] = {
        {"kvx_jetdate('2024/6/1')", "text:2024/06/01"},
        {"kvx_jetdate('2024-06-01 10:00')", "text:2024/06/01 10:00:00"},
        {"kvx_jetdate('2024/06/01 00:00:00')", "text:2024/06/01"},
        {"kvx_jetdate('6/1/2024')", "text:2024/06/01"},
        {"kvx_jetdate('abc')", "error:The text 'abc' is not a date"},
        {"kvx_jetdate('2026/02/30')", "error:The text '2026/02/30' is not a date"},
        {"kvx_jetdate(' ')", "text: "},
        {"kvx_jetdate(I)", "int:12"},
        {"kvx_jetdate(Z)", "null"}};
    expectAll(cases);
}

TEST_P(BothProvidersTest, NowAndTodayGiveTheStoredForm) {
    // GETDATE() is followed by an alias without AS, which must survive translation.
    const auto now = QString::fromStdString(value(QStringLiteral("SELECT GETDATE() システム日付")));
    const auto today = QString::fromStdString(value(QStringLiteral("SELECT date()")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^text:\d{4}/\d\d/\d\d( \d\d:\d\d:\d\d)?$)"))
                    .match(now)
                    .hasMatch())
        << now.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^text:\d{4}/\d\d/\d\d$)")).match(today).hasMatch())
        << today.toStdString();
    // left(15) is "text:" plus the ten-character date, so now must fall on the same day as today.
    // At exactly midnight the stored form of now has no time part, which the optional group in the
    // first pattern allows.
    EXPECT_TRUE(now.startsWith(today.left(15)));
}

// A #...# inside quotes is text, not a date, and is compared as written. An unterminated quote is
// refused with each provider's own message. A double-quoted text is a text literal in Jet, so it
// matches the same value.
TEST_P(BothProvidersTest, HashInsideLiteralAndUnmatchedQuote) {
    execOk(QStringLiteral("CREATE TABLE T (A CHAR(20))"));
    execOk(QStringLiteral("INSERT INTO T VALUES ('#2024/06/01#')"));
    EXPECT_EQ(value(QStringLiteral("SELECT A FROM T WHERE A = '#2024/06/01#'")),
              "text:#2024/06/01#");
    EXPECT_EQ(value(QStringLiteral("SELECT A FROM T WHERE A = 'it")),
              onServer() ? "error:37000:unterminated quoted string at or near \"'it\""
                         : "error:unrecognized token: \"'it\"");
    EXPECT_EQ(value(QStringLiteral("SELECT A FROM T WHERE A = \"#2024/06/01#\"")),
              "text:#2024/06/01#");
}

// Equality, LIKE, IN and >= all ignore letter case on both providers. MAX still returns the stored
// spelling "Admin".
TEST_P(BothProvidersTest, TextColumnsCompareWithoutLetterCase) {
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

// The 50 codes are 1000000 + i*1000. LIKE '100%' matches i = 0 to 9, which is 10 rows. The plan
// must show a range search on IX_POSTNO, so the prefix LIKE is served by the index on the
// case-insensitive column. ADRS2+ADRS3 joins to 千代田区丸の内, which every row matches.
TEST_F(FileJetSqlTest, PrefixLikeOnTextColumnUsesTheIndex) {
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

// TOP 1 with DESC returns the larger ID. The date keeps its time of day. The translator's NOT NULL
// on the primary key makes the Null insert fail, and repeating an ID fails too. Jet's "delete *"
// form empties the table. A BIT column compares with True.
TEST_P(BothProvidersTest, JetStatementsRunAsJetRunsThem) {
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

// MEMO, STRING and CHAR columns get text affinity, so the inserted numbers 1, 2 and 3 are stored
// as text. LONG and CURRENCY get integer affinity, so the texts '4' and '5' become integers. A
// date text stays text. The declared types remain readable in table_info, with MEMO shown as
// LONGTEXT.
TEST_F(FileJetSqlTest, DeclaredTypesStayReadableAndTextTypesGetTextAffinity) {
    execOk(
        QStringLiteral("CREATE TABLE T (A MEMO, B STRING, C CHAR(6), D LONG, E CURRENCY, F DATE)"));
    execOk(QStringLiteral("INSERT INTO T VALUES (1, 2, 3, '4', '5', '2024/06/01')"));
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(A), typeof(B), typeof(C), typeof(D), typeof(E), "
                                   "typeof(F) FROM T")),
              "text:text|text:text|text:text|text:integer|text:integer|text:text");
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(type, ',') FROM pragma_table_info('T')")),
              "text:LONGTEXT,TEXT,CHAR(6),LONG,CURRENCY,DATE");
}

// These statements go to sqlite3_exec directly, without translation, so functions are named as
// registered. kvx_val is accepted in an index expression and kvx_jetdate in a trigger, which
// rewrites '2024/6/1' to the stored form after the insert. kvx_now, whose result changes between
// calls, is refused in an index.
TEST_F(FileJetSqlTest, PureFunctionsMayServeInIndexesAndTriggers) {
    execOk(QStringLiteral("CREATE TABLE M (KBN CHAR(1), D DATE)"));
    EXPECT_EQ(
        sqlite3_exec(db(), "CREATE INDEX IX_KBN ON M (kvx_val(KBN))", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db(),
                           "CREATE TRIGGER M_D AFTER INSERT ON M BEGIN UPDATE M SET D = "
                           "kvx_jetdate(D) WHERE rowid = NEW.rowid; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    execOk(QStringLiteral("INSERT INTO M VALUES ('2', '2024/6/1')"));
    EXPECT_EQ(value(QStringLiteral("SELECT D FROM M WHERE val(KBN) <= 2")), "text:2024/06/01");
    EXPECT_NE(sqlite3_exec(db(), "CREATE INDEX IX_NOW ON M (kvx_now())", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

} // namespace
} // namespace kvx::jetdb
