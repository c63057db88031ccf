// kvxctl on a PostgreSQL server: init --server, sql, migrate --to-server, backup and restore
// with the server named in MIRALDOS.INI.
#include "support/kvxctl_runner.h"
#include "support/pg_server.h"
#include "support/postal_fixture.h"
#include "support/sample_database.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace kvx {
namespace {

// Each test gets its own fresh server database and temporary app folder. The terminal starts set
// up for the server, and the helpers switch the INI, run kvxctl as a separate process and read
// back the local file.
class ServerCommandsTest : public ::testing::Test {
protected:
    // serverConnect must be filled before useServer, because serverIni writes it into the INI. A
    // failed ASSERT here ends SetUp, so no test body runs without a live server.
    void SetUp() override {
        test::PgServer& server = test::PgServer::instance();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        serverConnect = server.newDatabase();
        postal = test::writePostalFolder(dir.file(u"postal"_qs));
        useServer(true);
    }
    // The terminal's MIRALDOS.INI: the server, or (off) its own kvx.mde.
    void useServer(bool on) { writeIni(serverIni(on).toUtf8()); }
    // With on, the text is "[SYSTEM]", "BACKUP_PATH=<dir>/backup", "[DataBase]", "DataBase=1" and
    // "ServerConnect=<connection string>", each ended by a newline. With off, the last two lines
    // become "DataBase=0". The damaged-INI cases cut and edit this exact text, so its layout
    // matters to them.
    QString serverIni(bool on = true) const {
        return u"[SYSTEM]\nBACKUP_PATH="_qs + dir.file(u"backup"_qs) +
               (on ? u"\n[DataBase]\nDataBase=1\nServerConnect="_qs + serverConnect
                   : u"\n[DataBase]\nDataBase=0"_qs) +
               u'\n';
    }
    // The unreadable-INI case leaves a folder named MIRALDOS.INI. Removing it recursively first
    // lets the file be opened again, and Truncate drops any longer earlier content.
    void writeIni(const QByteArray& bytes) {
        const QString path = dir.file(u"MIRALDOS.INI"_qs);
        QDir(path).removeRecursively();
        QFile ini(path);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(bytes);
    }
    // An absent file reads as an empty array, so having no kvx.mde and having an empty kvx.mde
    // compare equal. Callers that need to tell them apart also check QFile::exists.
    QByteArray localFile() const {
        QFile f(dir.file(u"kvx.mde"_qs));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // kvxctl runs in the temp folder, so it reads this fixture's MIRALDOS.INI and kvx.mde. The
    // input goes to its standard input.
    test::CtlRun ctl(const QStringList& args, const QByteArray& input = {}) {
        return test::runKvxctl(dir.path(), args, input);
    }
    // Every row of each query through the console, header line included.
    QString sql(const QStringList& statements) {
        // Statements go one per line, each ended by a newline. A non-zero exit is reported but
        // does not stop the test, so comparisons on the returned output still run.
        const test::CtlRun r = ctl({u"sql"_qs}, (statements.join(u'\n') + u'\n').toUtf8());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out;
    }

    // Holds MIRALDOS.INI, kvx.mde, the backup folder and the postal fixture, fresh for each test.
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

// A demo inn is built in a local file and copied to the server, and both copies are read through
// the same console queries.
TEST_F(ServerCommandsTest, MigratedDemoInnHasEveryRowOfTheFile) {
    // DataBase=0 makes demo write a local kvx.mde.
    useServer(false);
    // The 120 stays requested here are the 120 T_KVX_RIYOU rows the migration must report.
    const test::CtlRun init = ctl({u"demo"_qs, u"--guests"_qs, u"40"_qs, u"--stays"_qs, u"120"_qs,
                                   u"--lines-per-stay"_qs, u"3"_qs, u"--postal"_qs, postal});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString onFile = sql(kEveryRow);
    const QByteArray fileBytes = localFile();

    // Only the INI changes, so the same console queries now run on the server.
    useServer(true);
    const test::CtlRun migrate = ctl({u"migrate"_qs, u"--to-server"_qs});
    ASSERT_EQ(migrate.exitCode, 0) << migrate.err.toStdString();
    EXPECT_TRUE(migrate.out.contains(u"T_KVX_RIYOU\t120"_qs)) << migrate.out.toStdString();
    // Equal output means every row, in kEveryRow's order, crossed over unchanged.
    EXPECT_EQ(sql(kEveryRow), onFile);
    // Renamed, unchanged, so that nothing can fall back on a stale copy of the inn's data.
    EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde"_qs)));
    const QStringList aside = QDir(dir.path()).entryList({u"kvx.mde.migrated-*"_qs});
    ASSERT_EQ(aside.size(), 1);
    // The name length must match the pattern's, which means a 14-character timestamp follows
    // "migrated-".
    EXPECT_EQ(aside[0].size(), QStringLiteral("kvx.mde.migrated-yyyyMMddhhmmss").size());
    EXPECT_TRUE(migrate.out.contains(aside[0])) << migrate.out.toStdString();
    QFile f(dir.file(aside[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fileBytes) << "the file is kept as it was";

    // A copy of the set-aside file goes back in kvx.mde's place, so the second migration has a kvx
    // database to try.
    ASSERT_TRUE(QFile::copy(dir.file(aside[0]), dir.file(u"kvx.mde"_qs)));
    const test::CtlRun again = ctl({u"migrate"_qs, u"--to-server"_qs});
    // The first migration filled the server, so this run must refuse.
    EXPECT_EQ(again.exitCode, 1) << "a server database that holds tables is never written over";
    EXPECT_EQ(sql(kEveryRow), onFile);
    EXPECT_EQ(localFile(), fileBytes) << "a failed migration renames nothing";
}

// Another program's file in kvx.mde's place is neither copied to the server nor set aside.
TEST_F(ServerCommandsTest, MigrateRefusesAFileThatIsNotAKvxDatabase) {
    // The file is a valid SQLite database that holds only an unrelated table.
    ASSERT_TRUE(test::execOnFile(dir.file(u"kvx.mde"_qs),
                                 u"CREATE TABLE orders (id INTEGER PRIMARY KEY, note TEXT)"_qs));
    const QByteArray before = localFile();
    const test::CtlRun migrate = ctl({u"migrate"_qs, u"--to-server"_qs});
    EXPECT_EQ(migrate.exitCode, 1);
    EXPECT_TRUE(migrate.err.contains(u"kvx のデータベースではありません"_qs))
        << migrate.err.toStdString();
    EXPECT_EQ(localFile(), before);
    // No file was set aside.
    EXPECT_TRUE(QDir(dir.path()).entryList({u"kvx.mde.migrated-*"_qs}).isEmpty());
    // The server still lacks the kvx tables, so the query's error says the table does not exist.
    const test::CtlRun server = ctl({u"sql"_qs}, "SELECT COUNT(*) AS N FROM T_KVX_USER\n");
    EXPECT_TRUE(server.err.contains(u"does not exist"_qs)) << "nothing reached the server";
}

// A terminal set up for the server never gets a kvx.mde of its own to fall back on.
TEST_F(ServerCommandsTest, InitWithoutServerOnAServerTerminalMakesNoFile) {
    // Both commands are refused on a terminal whose INI names the server, and neither leaves a
    // kvx.mde behind.
    for (const QString& command : {u"init"_qs, u"demo"_qs}) {
        const test::CtlRun init = ctl({command, u"--postal"_qs, postal});
        EXPECT_EQ(init.exitCode, 1) << command.toStdString();
        EXPECT_TRUE(init.err.contains(u"この端末に kvx.mde は作りません"_qs))
            << init.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde"_qs)));
    }
}

// WriteBom puts a UTF-16 byte order mark first, so the INI must be recognised as UTF-16 and
// refused.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// A MIRALDOS.INI that names, or tried to name, the server but cannot be read or understood
// stops every command; none falls back on the terminal's own kvx.mde.
TEST_F(ServerCommandsTest, DamagedServerIniStopsTheCommandsAndNeverFallsBackOnTheFile) {
    // Each damaged case starts from this good server INI.
    const QString good = serverIni();
    // The cuts give, for example, text ending "[DataBase]\nDataBa" for the section case (the index
    // of "DataBase=1" plus 6) and text ending "[Data" for the header case (the index of
    // "[DataBase]" plus 5). Writing "dbname " without its equals sign breaks only the connection
    // setting.
    const struct {
        // Shown in the failure trace.
        const char* name;
        // The bytes written as MIRALDOS.INI; they are ignored when folder is true.
        QByteArray ini;
        // The INI is a folder: it exists but cannot be read (even by root).
        bool folder;
        // A substring expected in standard error.
        QString message;
    } cases[] = {
        {"UTF-16 LE", utf16(good, QStringConverter::Utf16LE), false, u"UTF-16"_qs},
        {"UTF-16 BE", utf16(good, QStringConverter::Utf16BE), false, u"UTF-16"_qs},
        {"unreadable", {}, true, u"を読めません"_qs},
        {"server section cut short", good.left(good.indexOf(u"DataBase=1"_qs) + 6).toUtf8(), false,
         u"を解釈できません"_qs},
        {"header cut short", good.left(good.indexOf(u"[DataBase]"_qs) + 5).toUtf8(), false,
         u"見出しが壊れている"_qs},
        {"mangled header", QString(good).replace(u"[DataBase]"_qs, u"[DataBsae]"_qs).toUtf8(),
         false, u"書き損じ"_qs},
        {"mangled key", QString(good).replace(u"ServerConnect"_qs, u"ServerConect"_qs).toUtf8(),
         false, u"書き損じ"_qs},
        {"mangled switch", QString(good).replace(u"DataBase=1"_qs, u"DataBase=l"_qs).toUtf8(),
         false, u"DataBase の値「l」が不正です"_qs},
        {"garbage bytes",
         good.toUtf8().replace("DataBase=1", "Data\xFF\xFE\x80"
                                             "Base=1"),
         false, u"文字コード"_qs},
        {"switch lost", QString(good).replace(u"DataBase=1"_qs, u"DataBase=0"_qs).toUtf8(), false,
         u"DataBase=1 ではありません"_qs},
        {"connection setting broken", QString(good).replace(u"dbname="_qs, u"dbname "_qs).toUtf8(),
         false, u"ServerConnect を解釈できません"_qs},
    };
    // Without a file of its own, and with a stale one left from before the server.
    for (const bool staleFile : {false, true}) {
        // The second pass first builds a local kvx.mde under DataBase=0, so the cases can show
        // that this file is neither used nor touched.
        if (staleFile) {
            useServer(false);
            ASSERT_EQ(ctl({u"init"_qs, u"--postal"_qs, postal}).exitCode, 0);
        }
        // Empty on the first pass, and the stale file's bytes on the second.
        const QByteArray before = localFile();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (staleFile ? " with a stale file" : ""));
            // MIRALDOS.INI becomes a folder, and the next writeIni clears it.
            if (c.folder) {
                QFile::remove(dir.file(u"MIRALDOS.INI"_qs));
                ASSERT_TRUE(QDir().mkpath(dir.file(u"MIRALDOS.INI"_qs)));
            } else {
                writeIni(c.ini);
            }
            // Any database command would do; sql is the one tried for every case.
            const test::CtlRun r = ctl({u"sql"_qs}, "SELECT COUNT(*) AS N FROM T_KVX_ENV\n");
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
            // Empty output shows the query never ran, not even on the stale file.
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            // kvx.mde exists only on the stale pass, so no case created one.
            EXPECT_EQ(QFile::exists(dir.file(u"kvx.mde"_qs)), staleFile);
            EXPECT_EQ(localFile(), before);
        }
        // Every other way to the database refuses the same way.
        const QStringList others[] = {
            {u"backup"_qs},
            {u"restore"_qs, u"kvx.dump"_qs},
            {u"stays"_qs, u"2024/06/01"_qs},
            {u"migrate"_qs, u"--to-server"_qs},
            {u"init"_qs, u"--postal"_qs, postal},
            {u"init"_qs, u"--server"_qs, u"--postal"_qs, postal},
        };
        // The INI still holds the last case, the broken connection setting, so each of these
        // commands must give that same message.
        for (const QStringList& args : others) {
            SCOPED_TRACE(args.join(u' ').toStdString());
            const test::CtlRun r = ctl(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(u"ServerConnect を解釈できません"_qs))
                << r.err.toStdString();
            EXPECT_EQ(localFile(), before);
        }
        // BACKUP_PATH's folder was never created, so backup copied nothing before refusing.
        EXPECT_FALSE(QDir(dir.file(u"backup"_qs)).exists()) << "no copy of anything was made";
    }
    // With the good INI back, the query still fails, because init --server was refused above and
    // nothing created tables.
    useServer(true);
    EXPECT_EQ(ctl({u"sql"_qs}, "SELECT COUNT(*) AS N FROM T_KVX_ENV\n").exitCode, 1)
        << "the server was never written to: it holds no tables yet";
}

// A database left with backslash escapes in literals: a guest ID typed to break out of its
// literal matches no guest, and a backslash in a name is kept as typed.
TEST_F(ServerCommandsTest, LiteralsMeanWhatTheySayOnADatabaseWithoutStandardStrings) {
    // The text after "dbname=" in the connection string is used as the database name. Turning
    // standard_conforming_strings off makes PostgreSQL treat backslashes in ordinary literals as
    // escapes in new sessions.
    ASSERT_TRUE(test::PgServer::instance().admin(u"ALTER DATABASE "_qs +
                                                 serverConnect.section(u"dbname="_qs, 1) +
                                                 u" SET standard_conforming_strings = off"_qs));
    // Init runs after the setting, so its sessions and all later ones see it.
    ASSERT_EQ(ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal}).exitCode, 0);
    // In SQL the first name reads C:\x. Finding it again by that same literal shows the backslash
    // was stored and matched exactly as typed.
    EXPECT_EQ(sql({u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2, DMSEND) VALUES ('000001', "
                   u"'C:\\x', '太郎', 1)"_qs,
                   u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2, DMSEND) VALUES ('000002', "
                   u"'山田', '花子', 1)"_qs,
                   u"SELECT ID FROM T_KVX_USER WHERE NAME1 = 'C:\\x'"_qs}),
              u"id\n000001\n"_qs);

    // Under backslash escapes, the backslash-quote in this argument would end a literal and be
    // followed by a condition true for every row. Exit 1 with no 山田 in the output shows the whole
    // argument was taken as an ID only.
    const test::CtlRun hostile =
        ctl({u"print"_qs, u"postcards"_qs, u"\\' OR 1=1 --"_qs, u"--cells"_qs});
    EXPECT_EQ(hostile.exitCode, 1) << hostile.out.toStdString();
    EXPECT_FALSE(hostile.out.contains(u"山田"_qs)) << hostile.out.toStdString();
    // Guest 000002 is 山田, so a real ID still prints that guest.
    const test::CtlRun real = ctl({u"print"_qs, u"postcards"_qs, u"000002"_qs, u"--cells"_qs});
    EXPECT_EQ(real.exitCode, 0) << real.err.toStdString();
    EXPECT_TRUE(real.out.contains(u"山田"_qs)) << real.out.toStdString();
}

// In the Jet block below, NAME1 = 'YAMADA' matches 'Yamada', giving "Yamada Taro様". val('12abc') +
// 1 gives 13, and a null DMSEND gives 'none' and 0. The stay from 2024/5/31 to 2024/6/2 gives 2
// nights, a next day of 2024/06/01 and a KINGAKU of 0 + 12500.5, and DELETE * leaves 0 rows.
TEST_F(ServerCommandsTest, InitOnTheServerThenSqlAndStartUpgradesThere) {
    const test::CtlRun init = ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    // init --server writes only to the server database.
    EXPECT_FALSE(QFile::exists(dir.file(u"kvx.mde"_qs))) << "no file on a server inn";
    // SELECT * keeps the table's upper-case column names. The row holds the values T_KVX_ENV has
    // right after init.
    EXPECT_EQ(sql({u"SELECT * FROM T_KVX_ENV"_qs}),
              u"SYOHIZEI\tSVCRATE\tNYUTOZEI\tNYUTOZEIKB\tNYUTOZEITAISYO\tRYOSYUNAME\tPRINTER\n"
              u"10\t0\t150\t0\t0\t1\t1\n"_qs);
    // & joins the two address parts, and the alias comes out lower-cased. section(0, 1) keeps only
    // the header line and the first match.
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
    // The console's own ALTER is expected to fail, because the column is already present on the
    // server.
    EXPECT_EQ(upgrade.exitCode, 1);
}

TEST_F(ServerCommandsTest, ConsoleRunsNothingOfALineWithANul) {
    ASSERT_EQ(ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal}).exitCode, 0);
    // One row, so that the refused DELETE has something it could remove.
    sql({u"INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO) VALUES ('000001', "
         u"#2026/03/01#, #2026/03/02#, '1', 1)"_qs});
    // The length is given explicitly because the literal holds a NUL. It has 24 characters before
    // the NUL, the NUL itself as character 25, then 20 more characters and the newline, making 46
    // bytes.
    const QByteArray line("DELETE FROM T_KVX_MEISAI\0 WHERE ID = '000002'\n", 46);
    const test::CtlRun r = ctl({u"sql"_qs}, line);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, u"1行目 25文字目: 制御文字（U+0000）があります。この行は実行しません。\n"_qs);
    // The single row is still there, whereas running only the text before the NUL would delete
    // every row.
    EXPECT_EQ(sql({u"SELECT COUNT(*) AS N FROM T_KVX_MEISAI"_qs}), u"n\n1\n"_qs);
}

TEST_F(ServerCommandsTest, BackupDumpsAndRestorePutsTheDumpBack) {
    ASSERT_EQ(ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal}).exitCode, 0);
    // What a killed dump left aside goes with the next one.
    const QString leftover = dir.file(u"backup/kvx240101000000.dump.partial"_qs);
    ASSERT_TRUE(QDir().mkpath(dir.file(u"backup"_qs)));
    // The empty .partial file stands for a dump that was stopped before it finished.
    ASSERT_TRUE(QFile(leftover).open(QIODevice::WriteOnly));
    const test::CtlRun backup = ctl({u"backup"_qs});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // The backup removed the leftover.
    EXPECT_FALSE(QFile::exists(leftover));
    const QStringList dumps = QDir(dir.file(u"backup"_qs)).entryList({u"kvx*.dump"_qs});
    // Only the new dump matches kvx*.dump; the leftover, ending in .partial, would not.
    ASSERT_EQ(dumps.size(), 1);
    // The 12 digits are yyMMddHHmmss, for example kvx240601123000-frontdesk.dump.
    EXPECT_TRUE(QRegularExpression(u"^kvx\\d{12}-[A-Za-z][A-Za-z0-9-]*\\.dump$"_qs)
                    .match(dumps[0])
                    .hasMatch())
        << "kvx + yyMMddHHmmss + - + host + .dump: " << dumps[0].toStdString();

    // Emptying T_KVX_KOMOKU makes the effect of the restore visible.
    sql({u"DELETE * FROM T_KVX_KOMOKU"_qs});
    // The dump is named exactly as listed in the backup folder.
    const test::CtlRun restore = ctl({u"restore"_qs, dumps[0]});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_NE(sql({u"SELECT COUNT(*) AS N FROM T_KVX_KOMOKU"_qs}), u"n\n0\n"_qs);

    // No dump by this name exists, so restore must fail.
    const test::CtlRun missing = ctl({u"restore"_qs, u"kvx000000000000.dump"_qs});
    EXPECT_EQ(missing.exitCode, 1);
}

TEST_F(ServerCommandsTest, RestoreRefusesWhileAnotherTerminalIsConnected) {
    ASSERT_EQ(ctl({u"init"_qs, u"--server"_qs, u"--postal"_qs, postal}).exitCode, 0);
    ASSERT_EQ(ctl({u"backup"_qs}).exitCode, 0);
    const QStringList dumps = QDir(dir.file(u"backup"_qs)).entryList({u"kvx*.dump"_qs});
    ASSERT_EQ(dumps.size(), 1);
    // Emptied so that a restore would show.
    sql({u"DELETE * FROM T_KVX_KOMOKU"_qs});

    // Another front desk with kvx open on the same database.
    PGconn* terminal = PQconnectdb(serverConnect.toUtf8().constData());
    // This open connection counts as another terminal for restore.
    ASSERT_EQ(PQstatus(terminal), CONNECTION_OK) << PQerrorMessage(terminal);
    const test::CtlRun refused = ctl({u"restore"_qs, dumps[0]});
    EXPECT_EQ(refused.exitCode, 1);
    // The message counts the other connections, which is one here.
    EXPECT_TRUE(refused.err.contains(u"1 other terminal(s) are connected"_qs))
        << refused.err.toStdString();
    EXPECT_EQ(sql({u"SELECT COUNT(*) AS N FROM T_KVX_KOMOKU"_qs}), u"n\n0\n"_qs)
        << "nothing restored while the other terminal works";

    // Once this connection closes, the same restore goes through.
    PQfinish(terminal);
    ASSERT_EQ(ctl({u"restore"_qs, dumps[0]}).exitCode, 0);
    EXPECT_NE(sql({u"SELECT COUNT(*) AS N FROM T_KVX_KOMOKU"_qs}), u"n\n0\n"_qs);
}

} // namespace
} // namespace kvx
