// kvxctl backup and restore end to end, and the close sequence killed at each of its steps:
// whatever moment it dies, kvx.mde is there, opens and holds every committed row.
#include "support/file_bytes.h"
#include "support/kvxctl_runner.h"
#include "support/sample_database.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace kvx {
namespace {

// How backup names each copy it wrote.
const QString kCopied = QStringLiteral("コピーしました: ");

using test::hashOf;
using test::writeBytes;

using test::addSampleRows;
using test::integrityOf;
using test::sampleRows;

using test::CtlRun;

// A copy's name after its time: "-" + the host of the PC that wrote it, and a number when
// another copy has that name already.
const QString kCopyHost = QStringLiteral("-[A-Za-z][A-Za-z0-9-]*(_\\d+)?");

CtlRun runCtl(const test::TempAppDir& dir, const QStringList& args, const QByteArray& fault = {}) {
    QStringList environment;
    if (!fault.isEmpty())
        environment << QStringLiteral("KVX_FAULT_AT=") + QString::fromLatin1(fault);
    return test::runKvxctl(dir.path(), args, {}, environment);
}

class BackupCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_dir.file(QStringLiteral("bk"))));
        QFile ini(m_dir.file(QStringLiteral("MIRALDOS.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[SYSTEM]\nBACKUP_PATH=%1\n").arg(backups()).toUtf8());
        ini.close();
        // Enough pages that the compaction takes a while; half of them free again.
        ASSERT_TRUE(test::createKvxDatabase(live()));
        ASSERT_TRUE(addSampleRows(live(), 1, 20000));
        ASSERT_TRUE(
            test::execOnFile(live(), QStringLiteral("DELETE FROM T_SAMPLE WHERE ID % 2 = 0")));
        m_rows = sampleRows(live());
    }
    QString live() const { return m_dir.file(QStringLiteral("kvx.mde")); }
    QString backups() const { return m_dir.file(QStringLiteral("bk/")); }
    QStringList copies() const {
        return QDir(backups()).entryList({QStringLiteral("*.mde")}, QDir::Files, QDir::Name);
    }

    test::TempAppDir m_dir;
    QString m_rows;
};

TEST_F(BackupCommandTest, BackupPrintsWhatItWrote) {
    const CtlRun r = runCtl(m_dir, {QStringLiteral("backup")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList names = copies();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        EXPECT_TRUE(r.out.contains(QStringLiteral("コピーしました: ") + backups() + name))
            << r.out.toStdString();
        EXPECT_EQ(sampleRows(backups() + name), m_rows);
    }
    EXPECT_TRUE(r.out.contains(QStringLiteral("整理（圧縮）しました: ") + live()))
        << r.out.toStdString();
    EXPECT_EQ(sampleRows(live()), m_rows);
}

TEST_F(BackupCommandTest, RestoreByNameBringsBackThatMoment) {
    ASSERT_EQ(runCtl(m_dir, {QStringLiteral("backup")}).exitCode, 0);
    const QString copy = copies().first();
    ASSERT_TRUE(addSampleRows(live(), 100001, 10));

    const QString replaced = sampleRows(live());

    const CtlRun r = runCtl(m_dir, {QStringLiteral("restore"), copy});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList kept = QDir(backups()).entryList({QStringLiteral("kvx*-復元前.mde")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(r.out, QStringLiteral("置き換える前のデータベースを %1 として残しました。\n"
                                    "復元しました: %2 → %3\n")
                         .arg(backups() + kept[0], backups() + copy, live()));
    EXPECT_EQ(sampleRows(live()), m_rows);
    EXPECT_EQ(sampleRows(backups() + kept[0]), replaced);
}

// The rotation follows the INI's two numbers: twenty earlier days of copies (two a day, as
// closes leave them, named as before the host was part of the name), then today's backup,
// both of whose copies stay. 0 left: every copy stays. With the twelve months kept by
// default, the latest copy of a month that ended 14 days ago stays as well.
TEST_F(BackupCommandTest, BackupRotatesByTheIniKeys) {
    const QDate today = QDate::currentDate();
    const int monthEnded = today.addDays(-14).month() != today.addDays(-13).month() ? 1 : 0;
    const struct {
        const char* keys;
        int left;
    } cases[] = {
        {"", 15 + monthEnded},
        {"BACKUP_DAYS=3\nBACKUP_MONTHS=1\n", 4},
        {"BACKUP_DAYS=0\n", 0},
        {"BACKUP_DAYS=abc\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QDir(backups()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(backups()));
        for (int day = 1; day <= 20; ++day) {
            for (const QTime time : {QTime(22, 0, 0), QTime(22, 0, 9)}) {
                const QString name =
                    QStringLiteral("kvx") +
                    QDateTime(today.addDays(-day), time).toString(QStringLiteral("yyMMddHHmmss")) +
                    QStringLiteral(".mde");
                ASSERT_TRUE(QFile::copy(live(), backups() + name));
            }
        }
        QFile ini(m_dir.file(QStringLiteral("MIRALDOS.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[SYSTEM]\nBACKUP_PATH=%1\n").arg(backups()).toUtf8() + c.keys);
        ini.close();

        const CtlRun r = runCtl(m_dir, {QStringLiteral("backup")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QSet<QString> written;
        for (const QString& line : r.out.split(u'\n')) {
            if (line.startsWith(kCopied))
                written.insert(line.mid(kCopied.size()));
        }
        const int before = 20 * 2 + int(written.size());
        const int left = c.left == 0 ? before : c.left;
        const QStringList copiesLeft = copies();
        EXPECT_EQ(copiesLeft.size(), left) << copiesLeft.join(u' ').toStdString();
        EXPECT_EQ(r.out.count(QStringLiteral("削除しました: ") + backups()), before - left)
            << r.out.toStdString();
        // The newest copy, the one after the compaction, always stays.
        EXPECT_EQ(backups() + copiesLeft.last(), *std::max_element(written.begin(), written.end()));
        EXPECT_EQ(sampleRows(backups() + copiesLeft.last()), m_rows);
    }
}

// Copies the rotation may not judge stay, the run's own copies too, and the output says how
// many and why: named after now is a warning on standard error, a shared folder a note; the
// backup itself succeeded either way.
TEST_F(BackupCommandTest, BackupTellsWhatTheRotationLeftAlone) {
    const QDate today = QDate::currentDate();
    const auto namesOf = [](const QDate& first, int days, const QString& host) {
        QStringList names;
        for (int day = 0; day < days; ++day)
            names << QStringLiteral("kvx") +
                         QDateTime(first.addDays(day), QTime(22, 0, 0))
                             .toString(QStringLiteral("yyMMddHHmmss")) +
                         host + QStringLiteral(".mde");
        return names;
    };
    // Twenty earlier days named without a host: this PC's while no other PC shares the folder.
    const QStringList earlier = namesOf(today.addDays(-20), 20, {});
    const QStringList ahead = namesOf(today.addYears(1), 3, {});
    const QStringList office = namesOf(today.addDays(-5), 5, QStringLiteral("-kvxtest-office"));
    const struct {
        const char* what;
        QStringList present;
        QStringList staying;
        const char16_t* out;
        const char16_t* err;
    } cases[] = {
        {"clock ran ahead", earlier + ahead, ahead + earlier.mid(7), u"",
         u"今より先の日時の名前を持つバックアップが 3 個あります。"},
        {"shared folder", earlier + office, earlier + office,
         u"他のパソコン（kvxtest-office）と共有されています。他のパソコンのバックアップ 5 個は削除"
         u"していません。どのパソコンのものか名前から分からない古いバックアップ 20 個も",
         u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(backups()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(backups()));
        for (const QString& name : c.present)
            ASSERT_TRUE(QFile::copy(live(), backups() + name));
        // This month only: the copies that stay do not depend on the day the test runs.
        QFile ini(m_dir.file(QStringLiteral("MIRALDOS.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            QStringLiteral("[SYSTEM]\nBACKUP_PATH=%1\nBACKUP_MONTHS=1\n").arg(backups()).toUtf8());
        ini.close();

        const CtlRun r = runCtl(m_dir, {QStringLiteral("backup")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString out = QString::fromUtf16(c.out);
        const QString err = QString::fromUtf16(c.err);
        EXPECT_EQ(r.out.contains(QStringLiteral("共有されています")), !out.isEmpty())
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(out)) << r.out.toStdString();
        EXPECT_EQ(r.err.isEmpty(), err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(err)) << r.err.toStdString();

        QStringList staying = c.staying;
        for (const QString& line : r.out.split(u'\n')) {
            if (line.startsWith(kCopied))
                staying << line.mid(kCopied.size()).remove(backups());
        }
        staying.sort();
        EXPECT_EQ(copies(), staying);
    }
}

// While kvx works on the database neither command may touch it.
TEST_F(BackupCommandTest, BothRefuseWhileTheProgramHoldsTheFolder) {
    ASSERT_EQ(runCtl(m_dir, {QStringLiteral("backup")}).exitCode, 0);
    const QStringList before = copies();
    ASSERT_TRUE(addSampleRows(live(), 100001, 10));
    const QString rows = sampleRows(live());

    QLockFile lock(m_dir.file(QStringLiteral("kvx.lock")));
    ASSERT_TRUE(lock.tryLock(0));
    for (const QStringList& args : {QStringList{QStringLiteral("backup")},
                                    QStringList{QStringLiteral("restore"), before.first()}}) {
        const CtlRun r = runCtl(m_dir, args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("のデータベースを使用中です")))
            << r.err.toStdString();
        EXPECT_EQ(copies(), before);
        EXPECT_EQ(sampleRows(live()), rows);
    }
}

TEST_F(BackupCommandTest, FailuresSayWhyAndChangeNothing) {
    const QString rows = sampleRows(live());
    const CtlRun restore = runCtl(m_dir, {QStringLiteral("restore"), QStringLiteral("nope.mde")});
    EXPECT_EQ(restore.exitCode, 1);
    EXPECT_TRUE(restore.err.contains(QStringLiteral("を復元できませんでした")))
        << restore.err.toStdString();

    ASSERT_TRUE(QDir(backups()).removeRecursively());
    const CtlRun backup = runCtl(m_dir, {QStringLiteral("backup")});
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_TRUE(backup.err.contains(QStringLiteral("バックアップを中止しました")))
        << backup.err.toStdString();
    EXPECT_EQ(sampleRows(live()), rows);
}

// Overwrites two pages in the middle of the file, where T_SAMPLE's rows lie.
bool damageMiddle(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(file.size() / 2) &&
           file.write(QByteArray(8192, '\xA5')) == 8192;
}

// Only a kvx database that passes the integrity check is put back; anything else leaves
// kvx.mde and the backup folder as they were.
TEST_F(BackupCommandTest, RestoreTakesOnlyAWholeKvxDatabase) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        const char16_t* reason; // a part of the message; empty for a good copy
    } sources[] = {
        {"0 bytes", [](const QString& p) { return writeBytes(p, {}); },
         u"kvx のデータがありません"},
        {"another program's",
         [](const QString& p) {
             return test::execOnFile(p, QStringLiteral("CREATE TABLE photos (id, taken DATE)"));
         },
         u"kvx のデータベースではありません（kvx の表がありません）"},
        {"one kvx table",
         [](const QString& p) {
             return test::execOnFile(
                 p, QStringLiteral("CREATE TABLE T_KVX_USER (ID, NAME1, NAME2, KANA, POSTNO, "
                                   "ADRS1, ADRS2, ADRS3, TELNO, FAXNO, KEITAI, MAILADR1, "
                                   "MAILADR2, DMSEND, CREDATE, UPDDATE)"));
         },
         u"表 T_KVX_RIYOU がありません"},
        {"not a database", [](const QString& p) { return writeBytes(p, QByteArray(9000, 'x')); },
         u"データベースとして読めません"},
        {"damaged", [this](const QString& p) { return QFile::copy(live(), p) && damageMiddle(p); },
         u"壊れています"},
        {"a good copy", [this](const QString& p) { return QFile::copy(live(), p); }, u""},
    };
    ASSERT_TRUE(addSampleRows(live(), 100001, 10));
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        const QString name = QStringLiteral("kvx250101000000.mde");
        QFile::remove(backups() + name);
        ASSERT_TRUE(source.make(backups() + name));
        const QByteArray before = hashOf(live());
        const QStringList copiesBefore = copies();

        const CtlRun r = runCtl(m_dir, {QStringLiteral("restore"), name});
        const QString reason = QString::fromUtf16(source.reason);
        if (!reason.isEmpty()) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(QStringLiteral("を復元できませんでした")))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(reason)) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_EQ(hashOf(live()), before);
            EXPECT_EQ(copies(), copiesBefore);
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(hashOf(live()), hashOf(backups() + name));
        const QStringList kept = QDir(backups()).entryList({QStringLiteral("*-復元前.mde")});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(hashOf(backups() + kept[0]), before) << "the replaced file, byte for byte";
    }
}

// Two restores within one second keep both replaced files.
TEST_F(BackupCommandTest, EveryReplacedFileIsKept) {
    ASSERT_TRUE(QFile::copy(live(), backups() + QStringLiteral("kvx250101000000.mde")));
    QStringList states;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(addSampleRows(live(), 200001 + i * 10, 10));
        states << sampleRows(live());
        ASSERT_EQ(runCtl(m_dir, {QStringLiteral("restore"), QStringLiteral("kvx250101000000.mde")})
                      .exitCode,
                  0);
    }
    QStringList kept;
    for (const QString& name : QDir(backups()).entryList({QStringLiteral("*-復元前*.mde")}))
        kept << sampleRows(backups() + name);
    kept.sort();
    states.sort();
    EXPECT_EQ(kept, states);
}

// What killed runs left aside is removed by the next backup, unless a process still writes it.
TEST_F(BackupCommandTest, LeftoversOfKilledRunsGo) {
    const QStringList leftovers = {backups() + QStringLiteral("kvx240101000000.mde.part"),
                                   backups() + QStringLiteral("kvx240101000000-復元前.mde.part"),
                                   m_dir.file(QStringLiteral("kvx.mde.part"))};
    for (const QString& leftover : leftovers)
        ASSERT_TRUE(writeBytes(leftover, QByteArray(100000, 'p')));
    const QString busy = backups() + QStringLiteral("kvx240102000000.mde.part");
    ASSERT_TRUE(writeBytes(busy, "being written"));
    QProcess writer;
    writer.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"), QStringLiteral("exec 3>>\"$1\"; echo open; sleep 60"),
                  QStringLiteral("bash"), busy});
    ASSERT_TRUE(writer.waitForReadyRead(10000));

    const CtlRun r = runCtl(m_dir, {QStringLiteral("backup")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QString& leftover : leftovers)
        EXPECT_FALSE(QFile::exists(leftover)) << leftover.toStdString();
    EXPECT_TRUE(QFile::exists(busy));
    writer.kill();
    writer.waitForFinished();
}

// A damaged database cannot be compacted: its copy is named as damaged, so that no restore
// offers it, and the user is told; kvx.mde stays as it is.
TEST_F(BackupCommandTest, DamagedDatabaseIsToldAndItsCopyNamedSo) {
    ASSERT_TRUE(damageMiddle(live()));
    const QByteArray before = hashOf(live());
    const CtlRun r = runCtl(m_dir, {QStringLiteral("backup")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("データベースが壊れているため")))
        << r.err.toStdString();
    EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
    const QStringList damaged = QDir(backups()).entryList(QDir::Files);
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^kvx\\d{12}%1-破損\\.mde\\.damaged$").arg(kCopyHost))
            .match(damaged[0])
            .hasMatch())
        << damaged[0].toStdString();
    EXPECT_TRUE(r.err.contains(backups() + damaged[0])) << r.err.toStdString();
    EXPECT_EQ(hashOf(backups() + damaged[0]), before);
    EXPECT_EQ(hashOf(live()), before);
    EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("kvxtemp.mde"))));
}

// After a writer was killed in a transaction (its journal is left), the backup rolls the
// journal back as kvx would and copies the last committed state.
TEST_F(BackupCommandTest, BackupAfterAKilledWriter) {
    const QString work = m_dir.file(QStringLiteral("work.mde"));
    ASSERT_TRUE(QFile::rename(live(), work));
    ASSERT_TRUE(test::copyAsKilledWriter(work, live()));

    const CtlRun r = runCtl(m_dir, {QStringLiteral("backup")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("読み取り専用"))) << r.err.toStdString();
    ASSERT_FALSE(copies().isEmpty());
    for (const QString& name : copies()) {
        EXPECT_EQ(integrityOf(backups() + name), u"ok");
        EXPECT_EQ(sampleRows(backups() + name), m_rows);
    }
    EXPECT_EQ(sampleRows(live()), m_rows);
    EXPECT_EQ(test::queryFile(live(), QStringLiteral("SELECT count(*) FROM T_SAMPLE WHERE NOTE "
                                                     "LIKE '%changed'")),
              QStringList{QStringLiteral("0")});
}

// The sequence killed at each step: the live file is whole (old or compacted), every file
// that carries a backup name is a whole copy, and the next run completes.
TEST_F(BackupCommandTest, KilledAtAnyStepLosesNothing) {
    const QRegularExpression copyName(QStringLiteral("^kvx\\d{12}%1\\.mde$").arg(kCopyHost));
    for (const char* step : {"copied", "compacting", "compacted", "renamed"}) {
        SCOPED_TRACE(step);
        const CtlRun killed = runCtl(m_dir, {QStringLiteral("backup")}, step);
        EXPECT_EQ(killed.status, QProcess::CrashExit) << killed.out.toStdString();
        // Killed with the compacted file complete but not yet in place: both are there.
        EXPECT_EQ(QFile::exists(m_dir.file(QStringLiteral("kvxtemp.mde"))),
                  std::string_view(step) == "compacted" || std::string_view(step) == "compacting");
        // The lock of the killed run names a dead process: it must not block the next.
        EXPECT_TRUE(QFile::exists(live()));
        EXPECT_EQ(integrityOf(live()), u"ok");
        EXPECT_EQ(sampleRows(live()), m_rows);
        for (const QString& name : copies()) {
            EXPECT_TRUE(copyName.match(name).hasMatch()) << name.toStdString();
            EXPECT_EQ(integrityOf(backups() + name), u"ok") << name.toStdString();
            EXPECT_EQ(sampleRows(backups() + name), m_rows) << name.toStdString();
        }
        const CtlRun next = runCtl(m_dir, {QStringLiteral("backup")});
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
        EXPECT_EQ(sampleRows(live()), m_rows);
        EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("kvxtemp.mde"))));
    }
}

} // namespace
} // namespace kvx
