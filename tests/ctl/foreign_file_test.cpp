// kvxctl on a kvx.mde that is not kvx's: another program's SQLite file, an empty file, one
// kvx table only, no database at all. Every command but init refuses it and leaves it as it
// was, byte for byte; init refuses all but the empty one. A folder whose name holds "=" works.
#include "support/file_bytes.h"
#include "support/kvxctl_runner.h"
#include "support/postal_fixture.h"
#include "support/sample_database.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <string_view>

namespace kvx {
namespace {

using test::hashOf;
using test::writeBytes;

struct ForeignFile {
    const char* name;
    // Writes the file at the path.
    bool (*make)(const QString&);
    // A part of the message every refusal gives.
    const char16_t* message;
};

const ForeignFile kForeignFiles[] = {
    // Another program's table with a date column: kvx's date triggers would break its inserts.
    {"another program's",
     [](const QString& p) {
         return test::execOnFile(p, QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, "
                                                   "ordered DATE, note TEXT); INSERT INTO orders "
                                                   "VALUES (1, '2026-01-02', 'first')"));
     },
     u"kvx のデータベースではありません"},
    {"0 bytes", [](const QString& p) { return writeBytes(p, {}); }, u"kvx のデータがありません"},
    {"one kvx table",
     [](const QString& p) {
         return test::execOnFile(p, QStringLiteral("CREATE TABLE T_KVX_USER (ID CHAR(6), NAME1 "
                                                   "TEXT(50), NAME2 TEXT(50))"));
     },
     u"kvx のデータベースではありません"},
    {"no database", [](const QString& p) { return writeBytes(p, QByteArray(8192, 'x')); },
     u"データベースとして読めません"},
};

class ForeignFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        postal = test::writePostalFolder(dir.file(QStringLiteral("postal")));
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("bk"))));
        QFile ini(dir.file(QStringLiteral("MIRALDOS.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[SYSTEM]\nBACKUP_PATH=%1\n").arg(dir.file(u"bk"_qs)).toUtf8());
    }
    QString live() const { return dir.file(QStringLiteral("kvx.mde")); }
    QStringList files() const {
        return QDir(dir.path()).entryList(QDir::Files) +
               QDir(dir.file(u"bk"_qs)).entryList(QDir::Files);
    }

    test::TempAppDir dir;
    QString postal;
};

TEST_F(ForeignFileTest, EveryCommandRefusesAndChangesNothing) {
    const struct {
        QStringList args;
        QByteArray input;
    } commands[] = {
        {{u"sql"_qs}, "SELECT COUNT(*) AS N FROM orders\nCREATE TABLE X (D DATE)\n"},
        {{u"calendar"_qs, u"2026/01"_qs}, {}},
        {{u"stays"_qs, u"2026/01/02"_qs}, {}},
        {{u"print"_qs, u"guests"_qs, u"--cells"_qs}, {}},
        {{u"import-postal"_qs, u"--force"_qs, u"POSTAL_DIR"_qs}, {}},
        {{u"backup"_qs}, {}},
    };
    for (const ForeignFile& file : kForeignFiles) {
        SCOPED_TRACE(file.name);
        QFile::remove(live());
        ASSERT_TRUE(file.make(live()));
        const QByteArray before = hashOf(live());
        const QStringList filesBefore = files();
        for (const auto& command : commands) {
            SCOPED_TRACE(command.args.join(u' ').toStdString());
            QStringList args = command.args;
            args.replaceInStrings(QStringLiteral("POSTAL_DIR"), postal);
            const test::CtlRun r = test::runKvxctl(dir.path(), args, command.input);
            EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf16(file.message))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(live())) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_EQ(hashOf(live()), before);
            EXPECT_EQ(files(), filesBefore);
        }
    }
    // The other program goes on as before: its inserts meet no trigger of kvx's.
    QFile::remove(live());
    ASSERT_TRUE(kForeignFiles[0].make(live()));
    test::runKvxctl(dir.path(), {u"calendar"_qs, u"2026/01"_qs});
    EXPECT_TRUE(test::execOnFile(
        live(), QStringLiteral("INSERT INTO orders VALUES (2, '2026-01-03', 'second')")));
    EXPECT_EQ(test::queryFile(live(), QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                     "name <> 'orders'")),
              QStringList());
}

// A missing kvx.mde is never made by a command: only init makes one.
TEST_F(ForeignFileTest, MissingFileIsNotCreated) {
    for (const QStringList& args :
         {QStringList{u"calendar"_qs, u"2026/01"_qs}, QStringList{u"stays"_qs, u"2026/01/02"_qs},
          QStringList{u"backup"_qs}, QStringList{u"import-postal"_qs, u"--force"_qs, postal}}) {
        const test::CtlRun r = test::runKvxctl(dir.path(), args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(live())) << args.join(u' ').toStdString();
    }
}

TEST_F(ForeignFileTest, InitMakesAnEmptyFileADatabaseAndLeavesOthersAlone) {
    for (const ForeignFile& file : kForeignFiles) {
        SCOPED_TRACE(file.name);
        for (const QStringList& extra : {QStringList{}, QStringList{u"--force"_qs}}) {
            QFile::remove(live());
            ASSERT_TRUE(file.make(live()));
            const QByteArray before = hashOf(live());
            const test::CtlRun r = test::runKvxctl(
                dir.path(), QStringList{u"init"_qs, u"--postal"_qs, postal} + extra);
            if (std::string_view(file.name) == "0 bytes") {
                EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
                EXPECT_EQ(test::queryFile(live(), u"SELECT COUNT(*) FROM T_POSTDIC"_qs),
                          QStringList{u"4"_qs});
                continue;
            }
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(QString::fromUtf16(file.message))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(u"何も変更していません"_qs)) << r.err.toStdString();
            EXPECT_EQ(hashOf(live()), before);
            EXPECT_FALSE(QFile::exists(live() + u".creating"_qs));
            EXPECT_TRUE(QDir(dir.path()).entryList({u"kvx.mde.*"_qs}).isEmpty());
        }
    }
}

// The connection string's path is all that follows "Data Source=", so a folder named with
// "=" holds a working database: made, read, backed up and restored.
TEST(HomeWithEqualsTest, EveryCommandFindsItsDatabase) {
    const test::TempAppDir root;
    const QString home = root.file(QStringLiteral("宿=1;a=b"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString postal = test::writePostalFolder(root.file(QStringLiteral("postal")));
    const struct {
        QStringList args;
        QByteArray input;
        const char16_t* out; // a part of standard output
    } steps[] = {
        {{u"init"_qs, u"--postal"_qs, postal}, {}, u"作成しました"},
        {{u"sql"_qs}, "INSERT INTO T_KVX_USER (ID, NAME1) VALUES ('000001', '山田')\n", u""},
        {{u"calendar"_qs, u"2026/01"_qs}, {}, u"2026/01/31"},
        {{u"backup"_qs}, {}, u"整理（圧縮）しました"},
        {{u"sql"_qs}, "SELECT NAME1 FROM T_KVX_USER\n", u"山田"},
    };
    for (const auto& step : steps) {
        const test::CtlRun r = test::runKvxctl(home, step.args, step.input);
        EXPECT_EQ(r.exitCode, 0) << step.args.join(u' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf16(step.out))) << r.out.toStdString();
    }
    const QStringList copies = QDir(home).entryList({u"kvx???????????\?-*.mde"_qs});
    ASSERT_FALSE(copies.isEmpty());
    const test::CtlRun restored = test::runKvxctl(home, {u"restore"_qs, copies.first()});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(test::queryFile(home + u"/kvx.mde"_qs, u"SELECT NAME1 FROM T_KVX_USER"_qs),
              QStringList{u"山田"_qs});
}

} // namespace
} // namespace kvx
