// kvxctl on a PostgreSQL server: init --server, sql, migrate --to-server, backup and restore
// with the server named in MIRALDOS.INI.
#include "support/kvxctl_runner.h"
#include "support/pg_server.h"
#include "support/postal_fixture.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace kvx {
namespace {

class ServerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::PgServer& server = test::PgServer::instance();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        serverConnect = server.newDatabase();
        postal = test::writePostalFolder(dir.file(u"postal"_qs));
        useServer(true);
    }
    void useServer(bool on) {
        QFile ini(dir.file(u"MIRALDOS.INI"_qs));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream(&ini) << "[SYSTEM]\nBACKUP_PATH=" << dir.file(u"backup"_qs)
                          << "\n[DataBase]\nDataBase=" << (on ? 1 : 0)
                          << "\nServerConnect=" << serverConnect << "\n";
    }
    test::CtlRun ctl(const QStringList& args, const QByteArray& input = {}) {
        return test::runKvxctl(dir.path(), args, input);
    }
    // Every row of each query through the console, header line included.
    QString sql(const QStringList& statements) {
        const test::CtlRun r = ctl({u"sql"_qs}, (statements.join(u'\n') + u'\n').toUtf8());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out;
    }

    test::TempAppDir dir;
    QString serverConnect;
    QString postal;
};

// Every table in a fixed order, so the file and the server can be compared line by line.
const QStringList kEveryRow = {
    u"SELECT * FROM T_KVX_USER ORDER BY ID"_qs,
    u"SELECT * FROM T_KVX_RIYOU ORDER BY ID, CKIDATE, CKODATE"_qs,
    u"SELECT * FROM T_KVX_MEISAI ORDER BY ID, CKIDATE, CKODATE, KBN, LNO"_qs,
    u"SELECT * FROM T_KVX_KOMOKU ORDER BY KBN, ID"_qs,
    u"SELECT * FROM T_KVX_SOKYAKU ORDER BY ID, SUBID"_qs,
    u"SELECT * FROM T_KVX_ENV"_qs,
    u"SELECT * FROM T_KVX_HOTEL"_qs,
    u"SELECT * FROM T_KVX_ROOM ORDER BY ID"_qs,
    u"SELECT * FROM T_KVX_HOLIDAY ORDER BY NENDO, HOLDATE"_qs,
    u"SELECT * FROM T_POSTDIC ORDER BY POSTNO, ADRS3"_qs,
    u"SELECT COUNT(*) AS N FROM T_KVX_MEISAIBK"_qs,
};

TEST_F(ServerCommandsTest, MigratedDemoInnHasEveryRowOfTheFile) {
    useServer(false);
    const test::CtlRun init = ctl({u"demo"_qs, u"--guests"_qs, u"40"_qs, u"--stays"_qs, u"120"_qs,
                                   u"--lines-per-stay"_qs, u"3"_qs, u"--postal"_qs, postal});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString onFile = sql(kEveryRow);
    const QByteArray fileBytes = [&] {
        QFile f(dir.file(u"kvx.mde"_qs));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    useServer(true);
    const test::CtlRun migrate = ctl({u"migrate"_qs, u"--to-server"_qs});
    ASSERT_EQ(migrate.exitCode, 0) << migrate.err.toStdString();
    EXPECT_TRUE(migrate.out.contains(u"T_KVX_RIYOU\t120"_qs)) << migrate.out.toStdString();
    EXPECT_EQ(sql(kEveryRow), onFile);
    QFile f(dir.file(u"kvx.mde"_qs));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fileBytes) << "the file is left as it was";

    const test::CtlRun again = ctl({u"migrate"_qs, u"--to-server"_qs});
    EXPECT_EQ(again.exitCode, 1) << "a server database that holds tables is never written over";
    EXPECT_EQ(sql(kEveryRow), onFile);
}

TEST_F(ServerCommandsTest, InitOnTheServerThenSqlAndStartUpgradesThere) {
    const test::CtlRun init = ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde"_qs))) << "no file on a server inn";
    EXPECT_EQ(sql({u"SELECT * FROM T_KVX_ENV"_qs}),
              u"SYOHIZEI\tSVCRATE\tNYUTOZEI\tNYUTOZEIKB\tNYUTOZEITAISYO\tRYOSYUNAME\tPRINTER\n"
              u"10\t0\t150\t0\t0\t1\t1\n"_qs);
    EXPECT_EQ(sql({u"SELECT ADRS2 & ADRS3 AS A FROM T_POSTDIC WHERE POSTNO LIKE '10000%' "
                   u"ORDER BY POSTNO"_qs})
                  .section(u'\n', 0, 1),
              u"a\n千代田区"_qs);
    // Jet SQL as the windows write it: date literals, +, &, DELETE *, val, iif, nz.
    const QString out = sql({
        u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2, TELNO) VALUES ('000001', 'Yamada', 'Taro', "
        u"'03')"_qs,
        u"INSERT INTO T_KVX_RIYOU (ID, KBN, CKIDATE, HAKUSU, CKODATE, KINGAKU) VALUES "
        u"('000001', '0', #2024/5/31#, 2, #2024/6/2#, 0)"_qs,
        u"UPDATE T_KVX_RIYOU SET KINGAKU = KINGAKU + 12500.5 WHERE ID = '000001'"_qs,
        u"SELECT NAME1 + ' ' + NAME2 & '様' AS N, val('12abc') + 1 AS V, "
        u"iif(DMSEND IS NULL, 'none', 'set') AS D, nz(DMSEND, 0) AS Z FROM T_KVX_USER "
        u"WHERE NAME1 = 'YAMADA'"_qs,
        u"SELECT CKODATE - CKIDATE AS NIGHTS, CKIDATE + 1 AS NEXTDAY, KINGAKU FROM T_KVX_RIYOU "
        u"WHERE CKIDATE <= #2024/06/01# AND CKODATE >= #2024/06/01#"_qs,
        u"DELETE * FROM T_KVX_RIYOU"_qs,
        u"SELECT COUNT(*) AS N FROM T_KVX_RIYOU"_qs,
    });
    // Field names as the file gives them: the console's queries are lower-cased first.
    EXPECT_EQ(out, u"n\tv\td\tz\nYamada Taro様\t13\tnone\t0\n"
                   u"nights\tnextday\tkingaku\n2\t2024/06/01\t12500.5\n"
                   u"n\n0\n"_qs);

    // The start-time upgrades find them done on the server and change nothing.
    const test::CtlRun upgrade =
        ctl({u"sql"_qs}, "ALTER TABLE T_KVX_KOMOKU ADD COLUMN CHILD NUMBER\n");
    EXPECT_EQ(upgrade.exitCode, 1);
}

TEST_F(ServerCommandsTest, ConsoleRunsNothingOfALineWithANul) {
    ASSERT_EQ(ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal}).exitCode, 0);
    sql({u"INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO) VALUES ('000001', "
         u"#2026/03/01#, #2026/03/02#, '1', 1)"_qs});
    const QByteArray line("DELETE FROM T_KVX_MEISAI\0 WHERE ID = '000002'\n", 46);
    const test::CtlRun r = ctl({u"sql"_qs}, line);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, u"1行目 25文字目: 制御文字（U+0000）があります。この行は実行しません。\n"_qs);
    EXPECT_EQ(sql({u"SELECT COUNT(*) AS N FROM T_KVX_MEISAI"_qs}), u"n\n1\n"_qs);
}

TEST_F(ServerCommandsTest, BackupDumpsAndRestorePutsTheDumpBack) {
    ASSERT_EQ(ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal}).exitCode, 0);
    const test::CtlRun backup = ctl({u"backup"_qs});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    const QStringList dumps = QDir(dir.file(u"backup"_qs)).entryList({u"kvx*.dump"_qs});
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_EQ(dumps[0].size(), 20) << "kvx + yyMMddHHmmss + .dump";

    sql({u"DELETE * FROM T_KVX_KOMOKU"_qs});
    const test::CtlRun restore = ctl({u"restore"_qs, dumps[0]});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_NE(sql({u"SELECT COUNT(*) AS N FROM T_KVX_KOMOKU"_qs}), u"n\n0\n"_qs);

    const test::CtlRun missing = ctl({u"restore"_qs, u"kvx000000000000.dump"_qs});
    EXPECT_EQ(missing.exitCode, 1);
}

TEST_F(ServerCommandsTest, RestoreRefusesWhileAnotherTerminalIsConnected) {
    ASSERT_EQ(ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal}).exitCode, 0);
    ASSERT_EQ(ctl({u"backup"_qs}).exitCode, 0);
    const QStringList dumps = QDir(dir.file(u"backup"_qs)).entryList({u"kvx*.dump"_qs});
    ASSERT_EQ(dumps.size(), 1);
    sql({u"DELETE * FROM T_KVX_KOMOKU"_qs});

    // Another front desk with kvx open on the same database.
    PGconn* terminal = PQconnectdb(serverConnect.toUtf8().constData());
    ASSERT_EQ(PQstatus(terminal), CONNECTION_OK) << PQerrorMessage(terminal);
    const test::CtlRun refused = ctl({u"restore"_qs, dumps[0]});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"1 other terminal(s) are connected"_qs))
        << refused.err.toStdString();
    EXPECT_EQ(sql({u"SELECT COUNT(*) AS N FROM T_KVX_KOMOKU"_qs}), u"n\n0\n"_qs)
        << "nothing restored while the other terminal works";

    PQfinish(terminal);
    ASSERT_EQ(ctl({u"restore"_qs, dumps[0]}).exitCode, 0);
    EXPECT_NE(sql({u"SELECT COUNT(*) AS N FROM T_KVX_KOMOKU"_qs}), u"n\n0\n"_qs);
}

} // namespace
} // namespace kvx
