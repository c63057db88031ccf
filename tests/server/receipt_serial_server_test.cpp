// Receipts issued from two terminals on one server: a terminal issuing while another holds its
// issue open waits for it and takes the numbers after it, never the same ones; the first
// receipt of a new database issued on both at once shows no database error; and the same
// lines issued on both are issued once, the other terminal told.
#include "data/database_file.h"
#include "data/master_seed.h"
#include "data/schema.h"
#include "stays/receipt_register.h"
#include "support/kvxctl_runner.h"
#include "support/pg_server.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <future>
#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(ReceiptSerialsOnServer, ASecondTerminalWaitsAndTakesTheNextNumbers) {
    test::PgServer& server = test::PgServer::instance();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    const QString conninfo = server.newDatabase();
    test::ScriptedMessages messages;
    G_DB = std::make_unique<ADODB001>();
    G_DB->PL_CONSTRXX(test::serverConnectString(conninfo));
    ASSERT_TRUE(G_DB->GF_ADOOPENX());
    ASSERT_TRUE(CreateSchema(*G_DB));
    {
        SaveTransaction first;
        ASSERT_TRUE(first.begin());
        ASSERT_EQ(ReserveReceiptSerials(first, 1), 1);
        ASSERT_TRUE(first.commit());
    }
    // The other terminal: kvxctl with the same server in its MIRALDOS.INI.
    test::TempAppDir other;
    QFile ini(other.file(QStringLiteral("MIRALDOS.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        (QStringLiteral("[DataBase]\nDataBase=1\nServerConnect=") + conninfo + u'\n').toUtf8());
    ini.close();

    SaveTransaction issuing;
    ASSERT_TRUE(issuing.begin());
    ASSERT_EQ(ReserveReceiptSerials(issuing, 2), 2); // 2 and 3, held until the commit
    std::future<test::CtlRun> second = std::async(std::launch::async, [&] {
        return test::runKvxctl(other.path(), {QStringLiteral("sql")},
                               "UPDATE T_KVX_RECEIPTNO SET LASTNO = LASTNO + 1 WHERE ID = 1\n"
                               "SELECT LASTNO FROM T_KVX_RECEIPTNO\n");
    });
    QThread::msleep(1500);
    ASSERT_TRUE(issuing.commit());
    const test::CtlRun run = second.get();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.split(u'\n').value(1), QStringLiteral("4"))
        << "the next number after the held ones: " << run.out.toStdString();
    G_DB.reset();
}

// A second terminal: kvxctl with the same server in its MIRALDOS.INI and the receipt templates.
class OtherTerminal {
public:
    explicit OtherTerminal(const QString& conninfo) {
        QFile ini(m_dir.file(QStringLiteral("MIRALDOS.INI")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            (QStringLiteral("[DataBase]\nDataBase=1\nServerConnect=") + conninfo + u'\n').toUtf8());
        ini.close();
        const QDir app(qEnvironmentVariable("KVX_APP_DIR"));
        for (const QString& name : app.entryList({QStringLiteral("領収書ひな形*.xlsx")}))
            EXPECT_TRUE(QFile::copy(app.filePath(name), m_dir.file(name)));
    }
    // kvxctl issue of the guest's receipt 1, waiting `pauseMs` once its statement is computed.
    std::future<test::CtlRun> issue(const char* guest, int pauseMs = 0) {
        return std::async(std::launch::async, [this, guest, pauseMs] {
            return test::runKvxctl(m_dir.path(),
                                   {QStringLiteral("issue"), QLatin1String(guest),
                                    QStringLiteral("2026/12/11"), QStringLiteral("1")},
                                   {},
                                   {QStringLiteral("KVX_PAUSE_AT=receipt-shown"),
                                    QStringLiteral("KVX_PAUSE_MS=") + QString::number(pauseMs)});
        });
    }

private:
    test::TempAppDir m_dir;
};

class IssueOnServer : public ::testing::Test {
protected:
    IssueOnServer() {
        test::PgServer& server = test::PgServer::instance();
        EXPECT_TRUE(server.running()) << server.failure().toStdString();
        conninfo = server.newDatabase();
        G_DB = std::make_unique<ADODB001>();
        G_DB->PL_CONSTRXX(test::serverConnectString(conninfo));
        EXPECT_TRUE(G_DB->GF_ADOOPENX());
        EXPECT_TRUE(CreateSchema(*G_DB));
        EXPECT_TRUE(SeedStartingMasters(*G_DB));
        for (const char* guest : {"000001", "000002"}) {
            exec(QStringLiteral("INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('%1', '山田', "
                                "'太郎')")
                     .arg(QLatin1String(guest)));
            exec(QStringLiteral("INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, "
                                "NINZU2, SOKYAKU, KINGAKU) VALUES ('%1', #2026/12/11#, 1, "
                                "#2026/12/12#, 1, 0, 1, 0)")
                     .arg(QLatin1String(guest)));
            exec(QStringLiteral("INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, "
                                "TANKA, SURYO, RYOSYUNO) VALUES ('%1', #2026/12/11#, #2026/12/12#, "
                                "'2', 1, '000001', 700, 3, 1)")
                     .arg(QLatin1String(guest)));
        }
    }
    ~IssueOnServer() override { G_DB.reset(); }
    void exec(QString sql) {
        qint32 flag = 0;
        EXPECT_TRUE(G_DB->GF_ADOSQEXE(sql, flag)) << sql.toStdString();
    }
    QStringList rows(const QString& sql) {
        QStringList out;
        std::unique_ptr<RecordSet> r = openRecords(sql);
        for (; r && !r->eof(); r->moveNext()) {
            QStringList fields;
            for (int i = 0; i < r->fieldCount(); ++i)
                fields << NullToDefault(r->value(i)).toString();
            out << fields.join(u'|');
        }
        return out;
    }

    QString conninfo;
    test::ScriptedMessages messages;
};

TEST_F(IssueOnServer, TheSameLinesIssuedOnTwoTerminalsAreIssuedOnceAndTheOtherIsTold) {
    OtherTerminal other(conninfo);
    // The other terminal computes 000001's receipt as its clerk sees it and waits there ...
    std::future<test::CtlRun> second = other.issue("000001", 3000);
    QThread::msleep(1500);
    // ... while this terminal issues the same lines: counter first, lines marked, row written.
    SaveTransaction issuing;
    ASSERT_TRUE(issuing.begin());
    const std::optional<qint64> last = LockReceiptCounter(issuing);
    ASSERT_EQ(last, 0);
    ASSERT_TRUE(issuing.exec(
        QStringLiteral("UPDATE T_KVX_MEISAI SET RYOSYUDT = #2026/12/12# WHERE ID = '000001'")));
    ASSERT_TRUE(issuing.exec(
        QStringLiteral("UPDATE T_KVX_RIYOU SET KINGAKU = KINGAKU + 2100 WHERE ID = '000001'")));
    ASSERT_EQ(TakeReceiptSerials(issuing, *last, 1), 1);
    ASSERT_TRUE(issuing.exec(QStringLiteral(
        "INSERT INTO T_KVX_RECEIPT (SERIALNO, ID, CKIDATE, CKODATE, RYOSYUNO, TOTAL) VALUES "
        "(1, '000001', #2026/12/11#, #2026/12/12#, 1, 2310)")));
    ASSERT_TRUE(issuing.commit());
    const test::CtlRun run = second.get();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("他の端末で発行済みです。")))
        << run.err.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT SERIALNO, ID FROM T_KVX_RECEIPT")),
              QStringList{QStringLiteral("1|000001")});
    EXPECT_EQ(rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU WHERE ID = '000001'")),
              QStringList{QStringLiteral("2100")});
    EXPECT_EQ(rows(QStringLiteral("SELECT LASTNO FROM T_KVX_RECEIPTNO")),
              QStringList{QStringLiteral("1")});
}

TEST_F(IssueOnServer, TheFirstReceiptOnTwoTerminalsAtOnceTakesTurnsWithoutADatabaseError) {
    OtherTerminal other(conninfo);
    // No counter row yet: this terminal makes it inside its issue, held open.
    SaveTransaction issuing;
    ASSERT_TRUE(issuing.begin());
    ASSERT_EQ(ReserveReceiptSerials(issuing, 1), 1);
    std::future<test::CtlRun> second = other.issue("000002");
    QThread::msleep(1500);
    ASSERT_TRUE(issuing.commit());
    const test::CtlRun run = second.get();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("duplicate"))) << run.err.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT SERIALNO, ID FROM T_KVX_RECEIPT")),
              QStringList{QStringLiteral("2|000002")});
    EXPECT_EQ(rows(QStringLiteral("SELECT LASTNO FROM T_KVX_RECEIPTNO")),
              QStringList{QStringLiteral("2")});
}

} // namespace
} // namespace kvx
