// The database session on real SQLite files and on a real PostgreSQL server: life cycle,
// transactions, error reports.
#include "data/adodb001.h"
#include "support/pg_server.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace kvx {
namespace {

enum class Provider { File, Server };

class SessionFixture : public ::testing::Test {
protected:
    // databaseSetting: on the server, set for the database before the first connection.
    void open(Provider provider, const QString& databaseSetting = {}) {
        if (provider == Provider::File) {
            ASSERT_TRUE(test::createEmptyDatabase(dir.file(QStringLiteral("kvx.mde"))));
            connectString = dir.connectString();
        } else {
            test::PgServer& server = test::PgServer::instance();
            ASSERT_TRUE(server.running()) << server.failure().toStdString();
            const QString conninfo = server.newDatabase();
            if (!databaseSetting.isEmpty()) {
                ASSERT_TRUE(server.admin(u"ALTER DATABASE "_qs +
                                         conninfo.section(u"dbname="_qs, 1) + u" SET "_qs +
                                         databaseSetting))
                    << server.failure().toStdString();
            }
            connectString = test::serverConnectString(conninfo);
        }
        db.PL_CONSTRXX(connectString);
        ASSERT_TRUE(db.GF_ADOOPENX());
        exec(
            u"CREATE TABLE T (ID CHAR(6), NAME TEXT(30), D DATE, N LONG, M CURRENCY, R NUMBER)"_qs);
    }
    void exec(const QString& sql) {
        QString s = sql;
        qint32 flag = 1;
        ASSERT_TRUE(db.GF_ADOSQEXE(s, flag)) << sql.toStdString();
        ASSERT_EQ(flag, 0);
    }
    int count(const QString& where = {}) {
        std::unique_ptr<RecordSet> rs;
        QString sql = u"SELECT COUNT(*) AS C FROM T "_qs + where;
        qint32 flag = 0;
        EXPECT_TRUE(db.GF_ADOSQOPN(rs, sql, flag));
        return rs ? int(rs->value(u"c").toInt64()) : -1;
    }

    test::TempAppDir dir;
    test::ScriptedMessages messages;
    QString connectString;
    ADODB001 db;
};

class SessionTest : public SessionFixture, public ::testing::WithParamInterface<Provider> {
protected:
    void SetUp() override { open(GetParam()); }
    bool onServer() const { return GetParam() == Provider::Server; }
};

INSTANTIATE_TEST_SUITE_P(Providers, SessionTest,
                         ::testing::Values(Provider::File, Provider::Server),
                         [](const ::testing::TestParamInfo<Provider>& info) {
                             return info.param == Provider::File ? "File" : "Server";
                         });

class FileSessionTest : public SessionFixture {
protected:
    void SetUp() override { open(Provider::File); }
};

TEST_P(SessionTest, ClosedSessionRefusesQuietly) {
    ADODB001 closed;
    std::unique_ptr<RecordSet> rs;
    QString sql = u"SELECT 1"_qs;
    qint32 flag = 0;
    EXPECT_FALSE(closed.GF_ADOSQOPN(rs, sql, flag));
    EXPECT_EQ(flag, -1);
    flag = 0;
    EXPECT_FALSE(closed.GF_ADOSQEXE(sql, flag));
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(messages.shown().isEmpty());

    EXPECT_TRUE(db.GF_ADOCLOSE());
    EXPECT_FALSE(db.PG_RETCDXXX().toBool());
    EXPECT_FALSE(db.GF_ADOSQOPN(rs, sql, flag));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(SessionTest, OpeningTwiceClosesTheFlagAndFails) {
    EXPECT_FALSE(db.GF_ADOOPENX());
    EXPECT_FALSE(db.PG_RETCDXXX().toBool());
}

TEST_F(FileSessionTest, MissingFileReportsTheConnectionError) {
    ADODB001 other;
    other.PL_CONSTRXX(dir.connectString().replace(u"kvx.mde"_qs, u"none.mde"_qs));
    EXPECT_FALSE(other.GF_ADOOPENX());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, u"ネットワーク接続エラー"_qs);
    EXPECT_TRUE(
        messages.shown()[0].text.startsWith(u"** DataBase Connect Error **\r\nError Code   :"_qs));
    EXPECT_FALSE(QFile::exists(dir.file(u"none.mde"_qs))) << "opening must never create a database";
}

TEST_F(FileSessionTest, NotADatabaseIsRefused) {
    QFile f(dir.file(u"junk.mde"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    ADODB001 other;
    other.PL_CONSTRXX(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_qs + f.fileName());
    EXPECT_FALSE(other.GF_ADOOPENX());
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_P(SessionTest, CommitAndRollbackNeedAnOpenTransaction) {
    EXPECT_FALSE(db.GF_ADOCOMIT());
    EXPECT_FALSE(db.GF_ADOROLBK());
    EXPECT_EQ(db.PG_TRANXXXX().toInt64(), 0);

    ASSERT_TRUE(db.GF_ADOTRANS());
    exec(u"INSERT INTO T (ID) VALUES ('000001')"_qs);
    EXPECT_TRUE(db.GF_ADOCOMIT());
    EXPECT_EQ(db.PG_TRANXXXX().toInt64(), 0);
    EXPECT_EQ(count(), 1);

    ASSERT_TRUE(db.GF_ADOTRANS());
    exec(u"DELETE FROM T"_qs);
    EXPECT_TRUE(db.GF_ADOROLBK());
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(SessionTest, SecondBeginRollsBackTheFirst) {
    ASSERT_TRUE(db.GF_ADOTRANS());
    exec(u"INSERT INTO T (ID) VALUES ('000001')"_qs);
    ASSERT_TRUE(db.GF_ADOTRANS());
    EXPECT_EQ(db.PG_TRANXXXX().toInt64(), 1);
    exec(u"INSERT INTO T (ID) VALUES ('000002')"_qs);
    ASSERT_TRUE(db.GF_ADOCOMIT());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(u"WHERE ID = '000002'"_qs), 1);
}

TEST_P(SessionTest, ErrorsAreReportedByKind) {
    struct Case {
        const char16_t* sql;
        const char16_t* expected; // exact text, or the start of a detailed message
        bool exact;
    };
    const Case fileCases[] = {
        {u"SELEC * FORM T", u"ＳＱＬコマンドが不正です。", true},
        {u"SELECT * FROM T; DELETE FROM T", u"ＳＱＬコマンドが不正です。", true},
        {u"INSERT INTO NOPE VALUES (1)",
         u"** SQL Open Error **\r\nError Code   :1\r\nProject ID   :SQLite\r\nError Massege:no "
         u"such table: NOPE",
         false},
        {u"INSERT INTO T VALUES (1, 2)", u"** SQL Open Error **\r\nError Code   :1\r\n", false},
    };
    const Case serverCases[] = {
        {u"SELEC * FORM T", u"ＳＱＬコマンドが不正です。", true},
        {u"SELECT * FROM T; DELETE FROM T", u"ＳＱＬコマンドが不正です。", true},
        {u"INSERT INTO NOPE VALUES (1)",
         u"** SQL Open Error **\r\nError Code   :-2147467259\r\nProject ID   :PostgreSQL\r\nError "
         u"Massege:relation \"nope\" does not exist",
         false},
        {u"INSERT INTO T (N) VALUES ('x')",
         u"** SQL Open Error **\r\nError Code   :-2147467259\r\n", false},
    };
    for (const Case& c : onServer() ? serverCases : fileCases) {
        messages.clear();
        QString sql = QString::fromUtf16(c.sql);
        qint32 flag = 0;
        EXPECT_FALSE(db.GF_ADOSQEXE(sql, flag)) << sql.toStdString();
        EXPECT_EQ(flag, -1);
        ASSERT_EQ(messages.shown().size(), 1) << sql.toStdString();
        const MessageRequest& m = messages.shown()[0];
        EXPECT_EQ(m.title, u"ＳＱＬオープンエラー"_qs);
        EXPECT_EQ(m.icon, MsgIcon::None);
        if (c.exact)
            EXPECT_EQ(m.text, QString::fromUtf16(c.expected));
        else
            EXPECT_TRUE(m.text.startsWith(QString::fromUtf16(c.expected))) << m.text.toStdString();
    }
    EXPECT_EQ(count(), 0) << "the second statement after ';' must not have run";
}

// SQLite and libpq read a statement only up to a NUL: the rest (a WHERE) must not be lost.
// Errors the database places are placed in the statement as given, on either provider.
TEST_P(SessionTest, NulIsRefusedWholeAndErrorsSayWhere) {
    exec(u"INSERT INTO T (ID, NAME) VALUES ('000001', 'a')"_qs);
    exec(u"INSERT INTO T (ID, NAME) VALUES ('000002', 'b')"_qs);
    struct Case {
        QString sql;
        qsizetype position; // in sql; its length for the end
        bool query;
        qsizetype serverPosition = -2; // where the server differs
    };
    const QString nulDelete = u"DELETE FROM T"_qs + QChar(0) + u" WHERE ID = '000002'"_qs;
    const QString nulText = u"UPDATE T SET NAME = 'x"_qs + QChar(0) + u"y' WHERE ID = '000002'"_qs;
    const QString nulQuery = u"SELECT ID FROM T"_qs + QChar(0) + u" WHERE ID = '000002'"_qs;
    const Case cases[] = {
        {nulDelete, 13, false},
        {nulText, 22, false},
        {nulQuery, 16, true},
        {u"UPDATE T SET NAME = 'x' WHERE WHERE ID = '000002'"_qs, 30, false},
        {u"SELECT ID FROM T WHERE ID = = '000002'"_qs, 28, true},
        {u"DELETE FROM T WHERE"_qs, 19, false},
        // The server refuses a second statement without saying where.
        {u"SELECT ID FROM T; DELETE FROM T"_qs, 18, true, -1},
    };
    for (const Case& c : cases) {
        messages.clear();
        QString sql = c.sql;
        qint32 flag = 0;
        std::unique_ptr<RecordSet> rs;
        const bool ran = c.query ? db.GF_ADOSQOPN(rs, sql, flag) : db.GF_ADOSQEXE(sql, flag);
        EXPECT_FALSE(ran) << sql.toStdString();
        EXPECT_EQ(flag, -1);
        ASSERT_EQ(messages.shown().size(), 1) << sql.toStdString();
        EXPECT_EQ(messages.shown()[0].text, u"ＳＱＬコマンドが不正です。"_qs) << sql.toStdString();
        const qsizetype position =
            onServer() && c.serverPosition != -2 ? c.serverPosition : c.position;
        EXPECT_EQ(db.lastError().position, position) << sql.toStdString();
    }
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(u"WHERE NAME = 'b'"_qs), 1);
    QString fine = u"SELECT ID FROM T"_qs;
    qint32 flag = 0;
    std::unique_ptr<RecordSet> rs;
    ASSERT_TRUE(db.GF_ADOSQOPN(rs, fine, flag));
    EXPECT_EQ(db.lastError().position, -1) << "a success leaves no error behind";
}

TEST_P(SessionTest, QuietExecuteShowsNothing) {
    QString sql = u"ALTER TABLE T ADD COLUMN N NUMBER"_qs;
    qint32 flag = 0;
    EXPECT_FALSE(db.GF_ADOSQEXE2(sql, flag));
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(FileSessionTest, LockHeldByAnotherProgramIsALockConflict) {
    sqlite3* other = nullptr;
    const QByteArray path = dir.file(u"kvx.mde"_qs).toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(db.GF_ADOTRANS());
    EXPECT_EQ(db.PG_TRANXXXX().toInt64(), 0);
    QString sql = u"INSERT INTO T (ID) VALUES ('000001')"_qs;
    qint32 flag = 0;
    EXPECT_FALSE(db.GF_ADOSQEXE(sql, flag));
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].title, u"データベーストランザクションエラー"_qs);
    for (const MessageRequest& m : messages.shown())
        EXPECT_EQ(m.text, u"他端末で使用中です。\r\nしばらくしてからもう一度処理して下さい。"_qs);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(db.GF_ADOTRANS()) << "the session works again once the lock is gone";
    EXPECT_TRUE(db.GF_ADOROLBK());
}

TEST_F(FileSessionTest, ClassificationOfErrorStates) {
    struct Case {
        qint64 number;
        const char16_t* description;
        const char16_t* shown; // nullptr: not handled
    };
    const Case cases[] = {
        {40087, u"cancelled",
         u"データベース処理がキャンセルされました。\r\nしばらくしてからもう一度処理して下さい。"},
        {1, u"S1000:[Oracle]ORA-00054: resource busy",
         u"他端末で使用中です。\r\nしばらくしてからもう一度処理して下さい。\r\n更新をすべてキャンセ"
         u"ルします。"},
        {1, u"S1000:[Oracle]ORA-01555: snapshot too old", u"ORA-01555: snapshot too old"},
        {1, u"S1000:x:y", u"S1000:x:y"},
        {1, u"ORA-00054:busy", u"他端末で使用中です。\r\nしばらくしてからもう一度処理して下さい。"},
        {1, u"37000:near", u"ＳＱＬコマンドが不正です。"},
        {1, u"constraint failed", nullptr},
        {2, u"", nullptr},
    };
    for (const Case& c : cases) {
        messages.clear();
        const bool handled = db.GF_ADOERRXX(
            DbError{c.number, u"src"_qs, QString::fromUtf16(c.description)}, u"T"_qs);
        EXPECT_EQ(handled, c.shown != nullptr) << QString::fromUtf16(c.description).toStdString();
        if (c.shown) {
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.shown()[0].text, QString::fromUtf16(c.shown));
            EXPECT_EQ(messages.shown()[0].title, u"T"_qs);
        } else {
            EXPECT_TRUE(messages.shown().isEmpty());
        }
    }
}

TEST_P(SessionTest, RecordSetReadsFieldsByNameWithTheirTypes) {
    exec(u"INSERT INTO T VALUES ('000001', 'O''Brien', #2024/5/31#, 7, 12.5, 0.25)"_qs);
    exec(u"INSERT INTO T (ID) VALUES ('000002')"_qs);
    std::unique_ptr<RecordSet> rs;
    QString sql = u"SELECT * FROM T ORDER BY ID"_qs;
    qint32 flag = 0;
    ASSERT_TRUE(db.GF_ADOSQOPN(rs, sql, flag));
    EXPECT_EQ(rs->recordCount(), 2);
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(u"name").toString(), u"O'Brien"_qs);
    EXPECT_EQ(rs->field(u"d").value.type(), Variant::Type::Date);
    EXPECT_EQ(rs->field(u"D").value.toDate().date(), QDate(2024, 5, 31));
    EXPECT_EQ(rs->field(u"n").value.type(), Variant::Type::Long);
    EXPECT_EQ(rs->field(u"M").value.toCurrency(), Currency::fromUnits(125000));
    EXPECT_EQ(rs->field(u"R").value.toDouble(), 0.25);
    EXPECT_FALSE(rs->field(u"missing").exists());
    rs->moveNext();
    EXPECT_TRUE(rs->isNull(u"NAME"));
    EXPECT_EQ(rs->field(u"M").type, jetdb::adCurrency);
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_TRUE(db.GF_ADOSQCLS(rs));
    EXPECT_EQ(rs, nullptr);
    EXPECT_TRUE(db.GF_ADOSQCLS(rs));
}

TEST_P(SessionTest, CountAndServerDate) {
    exec(u"INSERT INTO T (ID) VALUES ('000001')"_qs);
    exec(u"INSERT INTO T (ID) VALUES ('000002')"_qs);
    qint32 n = 0;
    EXPECT_TRUE(db.GF_ADOSQCNT(u"SELECT * FROM T"_qs, n));
    EXPECT_EQ(n, 2);
    messages.answer(MsgResult::Ok);
    EXPECT_FALSE(db.GF_ADOSQCNT(u"SELECT * FROM NOPE"_qs, n));
    EXPECT_EQ(n, -1);

    Variant today;
    ASSERT_TRUE(db.GF_GETSDATE(today, 1));
    EXPECT_EQ(today.toDate().date(), QDate::currentDate());
    EXPECT_EQ(today.toDate().time(), QTime(0, 0));
}

TEST_F(FileSessionTest, SettersAndGettersKeepTheirTypes) {
    db.PL_TIMEOUTX(30);
    db.PL_DSNXXXXX(u"dsn"_qs);
    db.PL_RETRYXXX(3);
    EXPECT_EQ(db.PG_TIMEOUTX().type(), Variant::Type::Long);
    EXPECT_EQ(db.PG_TIMEOUTX().toInt64(), 30);
    EXPECT_EQ(db.PG_DSNXXXXX().toString(), u"dsn"_qs);
    EXPECT_EQ(db.PG_TRANXXXX().type(), Variant::Type::Byte);
    EXPECT_EQ(db.PG_RETCDXXX().type(), Variant::Type::Boolean);
    EXPECT_EQ(db.PG_RETRYXXX().toInt64(), 3);
}

class ServerSessionTest : public SessionFixture {
protected:
    void SetUp() override {
        open(Provider::Server);
        exec(u"INSERT INTO T (ID, NAME) VALUES ('000001', 'kept')"_qs);
    }
    // A second terminal on the same database; it waits at most `lockWaitMs` for a lock.
    void openOther(ADODB001& other, int lockWaitMs = 0) {
        other.PL_CONSTRXX(lockWaitMs > 0
                              ? connectString + u" options='-c lock_timeout=%1'"_qs.arg(lockWaitMs)
                              : connectString);
        ASSERT_TRUE(other.GF_ADOOPENX());
    }
    static bool run(ADODB001& session, const QString& sql) {
        QString s = sql;
        qint32 flag = 0;
        return session.GF_ADOSQEXE(s, flag);
    }
    // A "largest plus one" number read and used as the windows do, inside the transaction.
    static bool insertNext(ADODB001& session) {
        std::unique_ptr<RecordSet> rs;
        QString sql = u"SELECT MAX(ID) AS MAXID FROM T "_qs;
        qint32 flag = 0;
        if (!session.GF_ADOSQOPN(rs, sql, flag))
            return false;
        const qint64 next = NullToDefaultValue(rs->value(u"MAXID")) + 1;
        return run(session, u"INSERT INTO T (ID) VALUES ('%1')"_qs.arg(next, 6, 10, QChar(u'0')));
    }
    static qint64 NullToDefaultValue(const Variant& v) { return v.isNull() ? 0 : v.toInt64(); }
};

TEST_F(ServerSessionTest, RowHeldByAnotherTerminalIsALockConflictAndLosesNothing) {
    ADODB001 other;
    openOther(other, 300);
    ASSERT_TRUE(db.GF_ADOTRANS());
    ASSERT_TRUE(run(db, u"UPDATE T SET NAME = 'first' WHERE ID = '000001'"_qs));

    ASSERT_TRUE(other.GF_ADOTRANS());
    ASSERT_TRUE(run(other, u"INSERT INTO T (ID) VALUES ('000002')"_qs));
    EXPECT_FALSE(run(other, u"UPDATE T SET NAME = 'second' WHERE ID = '000001'"_qs));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, u"ＳＱＬオープンエラー"_qs);
    EXPECT_EQ(messages.shown()[0].text,
              u"他端末で使用中です。\r\nしばらくしてからもう一度処理して下さい。"_qs);
    EXPECT_TRUE(other.GF_ADOROLBK());
    EXPECT_FALSE(other.GF_ADOCOMIT()) << "nothing of the failed save is left to commit";

    ASSERT_TRUE(db.GF_ADOCOMIT());
    EXPECT_EQ(count(), 1) << "the other terminal's insert was rolled back with its update";
    EXPECT_EQ(count(u"WHERE NAME = 'FIRST'"_qs), 1) << "texts compare without regard to case";
}

TEST_F(ServerSessionTest, CommitAfterAFailedStatementKeepsNothing) {
    ASSERT_TRUE(db.GF_ADOTRANS());
    ASSERT_TRUE(run(db, u"INSERT INTO T (ID) VALUES ('000002')"_qs));
    messages.answer(MsgResult::Ok);
    EXPECT_FALSE(run(db, u"INSERT INTO NOPE VALUES (1)"_qs));
    messages.answer(MsgResult::Ok);
    EXPECT_FALSE(db.GF_ADOCOMIT());
    EXPECT_EQ(db.PG_TRANXXXX().toInt64(), 0);
    EXPECT_EQ(count(), 1);
}

TEST_F(ServerSessionTest, TerminalsNumberingAtTheSameMomentGetDistinctNumbers) {
    ADODB001 other;
    openOther(other);
    ASSERT_TRUE(db.GF_ADOTRANS());
    ASSERT_TRUE(insertNext(db));
    // The second terminal reads the largest number while the first has not committed yet.
    bool otherSaved = false;
    std::thread second(
        [&] { otherSaved = other.GF_ADOTRANS() && insertNext(other) && other.GF_ADOCOMIT(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(db.GF_ADOCOMIT());
    second.join();
    EXPECT_TRUE(otherSaved);
    EXPECT_EQ(count(u"WHERE ID IN ('000002', '000003')"_qs), 2);
}

// A server set up by an earlier version holds its functions; the next open brings them up
// to date, even where a function's result type changed.
TEST_F(ServerSessionTest, EarlierFunctionsAreReplacedAtTheNextOpen) {
    ASSERT_TRUE(run(db, u"DROP FUNCTION kvx_functions_2()"_qs));
    ASSERT_TRUE(run(db, u"DROP FUNCTION kvx_sub(timestamp, timestamp)"_qs));
    ASSERT_TRUE(run(db, u"CREATE FUNCTION kvx_sub(a timestamp, b timestamp) RETURNS double "
                        u"precision LANGUAGE sql AS 'SELECT 0::double precision'"_qs));
    ASSERT_TRUE(run(db, u"CREATE FUNCTION kvx_functions_1() RETURNS integer LANGUAGE sql AS "
                        u"'SELECT 1'"_qs));
    ASSERT_TRUE(db.GF_ADOCLOSE());

    ASSERT_TRUE(db.GF_ADOOPENX());
    std::unique_ptr<RecordSet> rs;
    QString sql = u"SELECT #2024/03/01# - #2024/02/01# AS DAYS FROM T"_qs;
    qint32 flag = 0;
    ASSERT_TRUE(db.GF_ADOSQOPN(rs, sql, flag));
    EXPECT_EQ(rs->value(u"DAYS").type(), Variant::Type::Long);
    EXPECT_EQ(rs->value(u"DAYS").toInt64(), 29);
}

// A database an older set-up left with backslash escapes in literals, on a server that is
// restarted under the running session.
class ServerRestartTest : public ServerSessionTest {
protected:
    void SetUp() override {
        open(Provider::Server, u"standard_conforming_strings = off"_qs);
        exec(u"INSERT INTO T (ID, NAME) VALUES ('000001', 'a\\')"_qs);
        exec(u"INSERT INTO T (ID, NAME) VALUES ('000002', 'other')"_qs);
    }
    static void restartServer() {
        test::PgServer& server = test::PgServer::instance();
        ASSERT_TRUE(server.restart()) << server.failure().toStdString();
    }
    // A guest ID typed to break out of its literal, quoted as the windows quote it.
    int hostileMatches() {
        return count(u"WHERE ID = "_qs +
                     ADODB001::GF_ADDTCONV(Variant::fromString(u"\\' OR 1=1 --"_qs), 0, 0));
    }
};

TEST_F(ServerRestartTest, LiteralsMeanWhatTheySayOnTheFirstConnectionAndAfterARestart) {
    EXPECT_EQ(hostileMatches(), 0);
    EXPECT_EQ(count(u"WHERE NAME = 'a\\'"_qs), 1) << "a backslash is an ordinary character";

    restartServer();
    EXPECT_EQ(count(), 2) << "the first statement after the restart runs on a new connection";
    EXPECT_EQ(hostileMatches(), 0);
    EXPECT_EQ(count(u"WHERE NAME = 'a\\'"_qs), 1);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(ServerRestartTest, TransactionCutByARestartIsReportedAndSavesNothing) {
    ASSERT_TRUE(db.GF_ADOTRANS());
    ASSERT_TRUE(run(db, u"INSERT INTO T (ID) VALUES ('000003')"_qs));
    restartServer();
    EXPECT_FALSE(run(db, u"INSERT INTO T (ID) VALUES ('000004')"_qs));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, u"ＳＱＬオープンエラー"_qs);
    EXPECT_TRUE(messages.shown()[0].text.contains(u"connection to the server was lost"_qs))
        << messages.shown()[0].text.toStdString();
    // A caller that goes on regardless must not save the rest on its own.
    EXPECT_FALSE(run(db, u"INSERT INTO T (ID) VALUES ('000005')"_qs));
    EXPECT_TRUE(db.GF_ADOROLBK()) << "the server dropped the work with the connection";

    messages.clear();
    EXPECT_EQ(count(), 2) << "neither the insert before the restart nor those after it";
    ASSERT_TRUE(db.GF_ADOTRANS());
    ASSERT_TRUE(run(db, u"INSERT INTO T (ID) VALUES ('000006')"_qs));
    ASSERT_TRUE(db.GF_ADOCOMIT());
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(ServerRestartTest, CommitAfterARestartFailsAndSavesNothing) {
    ASSERT_TRUE(db.GF_ADOTRANS());
    ASSERT_TRUE(run(db, u"UPDATE T SET NAME = 'changed'"_qs));
    restartServer();
    EXPECT_FALSE(db.GF_ADOCOMIT());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, u"データベースコミットエラー"_qs);
    EXPECT_EQ(db.PG_TRANXXXX().toInt64(), 0);
    EXPECT_EQ(count(u"WHERE NAME = 'changed'"_qs), 0);
    EXPECT_EQ(count(), 2);
}

} // namespace
} // namespace kvx
