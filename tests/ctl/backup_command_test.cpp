// kvxctl backup and restore end to end, and the close sequence killed at each of its steps:
// whatever moment it dies, kvx.mde is there, opens and holds every committed row.
#include "support/kvxctl_runner.h"
#include "support/sample_database.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string_view>

namespace kvx {
namespace {

using test::addSampleRows;
using test::integrityOf;
using test::sampleRows;

using test::CtlRun;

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
        EXPECT_TRUE(r.out.contains(QStringLiteral("copied ") + backups() + name))
            << r.out.toStdString();
        EXPECT_EQ(sampleRows(backups() + name), m_rows);
    }
    EXPECT_TRUE(r.out.contains(QStringLiteral("compacted ") + live())) << r.out.toStdString();
    EXPECT_EQ(sampleRows(live()), m_rows);
}

TEST_F(BackupCommandTest, RestoreByNameBringsBackThatMoment) {
    ASSERT_EQ(runCtl(m_dir, {QStringLiteral("backup")}).exitCode, 0);
    const QString copy = copies().first();
    ASSERT_TRUE(addSampleRows(live(), 100001, 10));

    const CtlRun r = runCtl(m_dir, {QStringLiteral("restore"), copy});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("restored %1 as %2\n").arg(backups() + copy, live()));
    EXPECT_EQ(sampleRows(live()), m_rows);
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
        EXPECT_TRUE(r.err.contains(QStringLiteral("is using the database"))) << r.err.toStdString();
        EXPECT_EQ(copies(), before);
        EXPECT_EQ(sampleRows(live()), rows);
    }
}

TEST_F(BackupCommandTest, FailuresSayWhyAndChangeNothing) {
    const QString rows = sampleRows(live());
    const CtlRun restore = runCtl(m_dir, {QStringLiteral("restore"), QStringLiteral("nope.mde")});
    EXPECT_EQ(restore.exitCode, 1);
    EXPECT_TRUE(restore.err.contains(QStringLiteral("was not restored")))
        << restore.err.toStdString();

    ASSERT_TRUE(QDir(backups()).removeRecursively());
    const CtlRun backup = runCtl(m_dir, {QStringLiteral("backup")});
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_TRUE(backup.err.contains(QStringLiteral("the backup stopped")))
        << backup.err.toStdString();
    EXPECT_EQ(sampleRows(live()), rows);
}

// The sequence killed at each step: the live file is whole (old or compacted), every file
// that carries a backup name is a whole copy, and the next run completes.
TEST_F(BackupCommandTest, KilledAtAnyStepLosesNothing) {
    const QRegularExpression copyName(QStringLiteral("^kvx\\d{12}\\.mde$"));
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
