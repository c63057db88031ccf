// Receipt serial numbers with two terminals on one server: a terminal issuing while another
// holds its issue open waits for it and takes the numbers after it, never the same ones.
#include "data/database_file.h"
#include "data/schema.h"
#include "stays/receipt_register.h"
#include "support/kvxctl_runner.h"
#include "support/pg_server.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"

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

} // namespace
} // namespace kvx
