// The close sequence and the restore on real database files: names and folders of the
// copies, compaction in place, and what is left when a step cannot be done.
#include "support/sample_database.h"
#include "support/temp_app_dir.h"
#include "zulcom/database_backup.h"
#include "zulcom/database_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kvx {
namespace {

using test::addSampleRows;
using test::execOnFile;
using test::integrityOf;
using test::sampleRows;

TEST(BackupNamesTest, StampAndFolder) {
    // Name is "kvx", the two-digit year, then month, day, hour, minute, second, then "-" and the
    // host tag, then the extension: 2024-05-31 18:30:15 gives 240531183015.
    EXPECT_EQ(BackupCopyName(QDateTime(QDate(2024, 5, 31), QTime(18, 30, 15)),
                             QStringLiteral("frontdesk"), QStringLiteral("mde")),
              u"kvx240531183015-frontdesk.mde");
    EXPECT_EQ(BackupCopyName(QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5)), QStringLiteral("pc1"),
                             QStringLiteral("dump")),
              u"kvx090102030405-pc1.dump");

    // Empty or blank backup path means the working folder; a relative path is joined onto the
    // working folder; an absolute path is kept; the result always ends in a slash.
    const struct {
        const char16_t* backupPath;
        const char16_t* folder;
    } cases[] = {
        {u"", u"/w/"},
        {u"   ", u"/w/"},
        {u"/srv/bk/", u"/srv/bk/"},
        {u"/srv/bk", u"/srv/bk/"},
        {u"bk/", u"/w/bk/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupFolder(QString::fromUtf16(c.backupPath), QStringLiteral("/w")),
                  QString::fromUtf16(c.folder))
            << QString::fromUtf16(c.backupPath).toStdString();
}

// Whatever the host is called, its tag reads back as the host of the copy, and never as a
// counter or as a restore's or a damaged copy's suffix.
TEST(BackupNamesTest, HostTags) {
    // Dots and underscores become hyphens, non-ASCII letters are dropped, hyphens at either end
    // are trimmed, a tag that would start with a digit gets "pc" in front, and an empty result
    // becomes "pc".
    const struct {
        const char16_t* hostName;
        const char16_t* tag;
    } cases[] = {
        {u"frontdesk", u"frontdesk"},
        {u"Front-Desk-2", u"Front-Desk-2"},
        {u"desk.inn.local", u"desk-inn-local"},
        {u"受付PC", u"PC"},
        {u"desk_1", u"desk-1"},
        {u"2ndfloor", u"pc2ndfloor"},
        {u"-desk-", u"desk"},
        {u"", u"pc"},
    };
    const QDateTime time(QDate(2026, 12, 31), QTime(23, 59, 59));
    for (const auto& c : cases) {
        const QString tag = BackupHostTag(QString::fromUtf16(c.hostName));
        SCOPED_TRACE(tag.toStdString());
        EXPECT_EQ(tag, QString::fromUtf16(c.tag));
        BackupCopy copy;
        // Round trip: the name built from the tag must parse back to the same host and time, and
        // an unnumbered name reads as counter 1.
        ASSERT_TRUE(ParseBackupCopyName(BackupCopyName(time, tag, QStringLiteral("mde")), copy));
        EXPECT_EQ(copy.host, tag);
        EXPECT_EQ(copy.time, time);
        EXPECT_EQ(copy.counter, 1);
    }
    // A 300-character host name is cut down to a tag of at most 63 characters.
    EXPECT_LE(BackupHostTag(QString(300, u'a')).size(), 63);
}

TEST(BackupNamesTest, WhatReadsAsACopy) {
    // Rejected: a host that is only a digit, names with extra suffixes or a ".part" ending,
    // counter 0, month 13, an 11-digit stamp, and a counter on a name without a host. An
    // unnumbered hostless name is still a copy, with an empty host.
    const struct {
        const char* name;
        bool copy;
        const char* host;
        int counter;
    } cases[] = {
        {"kvx240531183015-frontdesk.mde", true, "frontdesk", 1},
        {"kvx240531183015-frontdesk_2.mde", true, "frontdesk", 2},
        {"kvx240531183015-front-desk_12.dump", true, "front-desk", 12},
        {"kvx240531183015.mde", true, "", 1},
        {"kvx240531183015-2.mde", false, "", 1},
        {"kvx240531183015-復元前.mde", false, "", 1},
        {"kvx240531183015-frontdesk-破損.mde.damaged", false, "", 1},
        {"kvx240531183015-frontdesk.mde.part", false, "", 1},
        {"kvx240531183015-frontdesk_0.mde", false, "", 1},
        {"kvx241331183015-frontdesk.mde", false, "", 1},
        {"kvx24053118301-frontdesk.mde", false, "", 1},
        {"kvx240531183015_2.mde", false, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackupCopy copy;
        ASSERT_EQ(ParseBackupCopyName(QString::fromUtf8(c.name), copy), c.copy);
        if (!c.copy)
            continue;
        EXPECT_EQ(copy.time, QDateTime(QDate(2024, 5, 31), QTime(18, 30, 15)));
        EXPECT_EQ(copy.host, QString::fromUtf8(c.host));
        EXPECT_EQ(copy.counter, c.counter);
    }
}

// A copy within the same second as another gets the next number; none is ever replaced.
TEST(BackupNamesTest, NewCopyNamesAreUnused) {
    // Each expected path is asked for and then created, so the next call has to step past it:
    // plain name, then _2, then _3.
    test::TempAppDir app;
    const QString folder = app.path() + u'/';
    const QDateTime time(QDate(2026, 3, 1), QTime(22, 0, 0));
    const QString first = BackupCopyName(time, BackupHostTag(), QStringLiteral("mde"));
    const QString stem = folder + first.chopped(4);
    const QStringList expected{folder + first, stem + QStringLiteral("_2.mde"),
                               stem + QStringLiteral("_3.mde")};
    for (const QString& path : expected) {
        EXPECT_EQ(NewBackupCopyPath(folder, time, QStringLiteral("mde")), path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The counter only looks at copies with the same extension: no .dump exists yet, so the dump
    // gets the plain name.
    EXPECT_EQ(NewBackupCopyPath(folder, time, QStringLiteral("dump")),
              stem + QStringLiteral(".dump"));
}

// Each test gets a fresh temporary app folder with kvx.mde in it; m_rows is the row snapshot every
// later check compares against.
class CloseBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 4000 rows, half of them deleted again: room for the compaction to free.
        ASSERT_TRUE(test::createKvxDatabase(live()));
        ASSERT_TRUE(addSampleRows(live(), 1, 4000));
        ASSERT_TRUE(execOnFile(live(), QStringLiteral("DELETE FROM T_SAMPLE WHERE ID % 2 = 0")));
        m_rows = sampleRows(live());
    }
    QString live() const { return m_app.file(QStringLiteral("kvx.mde")); }
    // No trailing slash, so it compares equal to QFileInfo::absolutePath; tests add the slash when
    // they pass it as a backup path.
    QString backups() const { return m_app.file(QStringLiteral("bk")); }
    // Names of the files in a folder, without the folders.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    QByteArray liveBytes() const {
        QFile file(live());
        // An unreadable or missing file reads as empty bytes, which the comparisons still treat as
        // a state to match.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::TempAppDir m_app;
    QString m_rows;
};

TEST_F(CloseBackupTest, CopiesCompactsAndCopiesAgain) {
    ASSERT_TRUE(QDir().mkpath(backups()));
    const qint64 before = QFileInfo(live()).size();
    CloseBackupResult result;
    // The backup folder is created beforehand: the run writes into it but, as the unusable-folder
    // test shows, does not create it.
    ASSERT_TRUE(RunCloseBackup(m_app.path(), backups() + u'/', result))
        << result.error.toStdString();

    EXPECT_TRUE(result.compacted);
    EXPECT_LT(QFileInfo(live()).size(), before);
    EXPECT_EQ(sampleRows(live()), m_rows);
    EXPECT_EQ(integrityOf(live()), u"ok");
    ASSERT_EQ(result.copies.size(), 2);
    // The second copy may carry _2 when both copies fall in the same second.
    const QRegularExpression copyName(QStringLiteral("^kvx\\d{12}-%1(_2)?\\.mde$")
                                          .arg(QRegularExpression::escape(BackupHostTag())));
    for (const QString& copy : result.copies) {
        EXPECT_EQ(QFileInfo(copy).absolutePath(), backups());
        EXPECT_TRUE(copyName.match(QFileInfo(copy).fileName()).hasMatch()) << copy.toStdString();
        EXPECT_EQ(sampleRows(copy), m_rows);
    }
    // The second copy is the compacted file; nothing temporary is left anywhere.
    EXPECT_EQ(QFileInfo(result.copies.last()).size(), QFileInfo(live()).size());
    // Two copies, two files, even within one second.
    QStringList expected = {QFileInfo(result.copies.first()).fileName(),
                            QFileInfo(result.copies.last()).fileName()};
    expected.sort();
    EXPECT_EQ(filesIn(backups()), expected);
    EXPECT_NE(expected.first(), expected.last());
    // Only kvx.mde stays in the working folder: bk is a folder and is not listed, and no
    // compaction temp file is left.
    EXPECT_EQ(filesIn(m_app.path()), QStringList{QStringLiteral("kvx.mde")});
}

TEST_F(CloseBackupTest, EmptyBackupPathWritesIntoTheWorkingFolder) {
    CloseBackupResult result;
    ASSERT_TRUE(RunCloseBackup(m_app.path(), QString(), result)) << result.error.toStdString();
    for (const QString& copy : result.copies)
        EXPECT_EQ(QFileInfo(copy).absolutePath(), m_app.path());
}

// A copy that cannot be written stops everything before the live file is touched.
TEST_F(CloseBackupTest, UnusableBackupFolderLeavesTheLiveFileAlone) {
    // A plain file used as a folder, next to a subfolder that does not exist: both must fail
    // before the first copy is written.
    QFile blocker(m_app.file(QStringLiteral("a file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray bytes = liveBytes();
    for (const QString& folder :
         {backups() + QStringLiteral("/missing/"), blocker.fileName() + u'/'}) {
        CloseBackupResult result;
        EXPECT_FALSE(RunCloseBackup(m_app.path(), folder, result)) << folder.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.copies.isEmpty());
        EXPECT_FALSE(result.compacted);
        EXPECT_EQ(liveBytes(), bytes);
        // No compaction temp file may appear either, so the failure comes before any compaction
        // starts.
        EXPECT_FALSE(QFile::exists(m_app.file(QStringLiteral("kvxtemp.mde"))));
    }
}

TEST_F(CloseBackupTest, NoDatabaseNoCopy) {
    ASSERT_TRUE(QFile::remove(live()));
    CloseBackupResult result;
    EXPECT_FALSE(RunCloseBackup(m_app.path(), QString(), result));
    // Nothing at all may be created in the working folder when there is no database to copy.
    EXPECT_TRUE(filesIn(m_app.path()).isEmpty()) << filesIn(m_app.path()).join(u' ').toStdString();
}

// A compacted file left by a run that was killed does not block the next one.
TEST_F(CloseBackupTest, StaleCompactedFileIsReplaced) {
    // Junk in the compaction temp file's place stands for a run killed midway; the next run must
    // still succeed and remove it.
    QFile stale(m_app.file(QStringLiteral("kvxtemp.mde")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("half a file");
    stale.close();
    CloseBackupResult result;
    ASSERT_TRUE(RunCloseBackup(m_app.path(), QString(), result)) << result.error.toStdString();
    EXPECT_EQ(sampleRows(live()), m_rows);
    EXPECT_FALSE(QFile::exists(stale.fileName()));
}

// Another program in the middle of a write: the copy holds what was committed, and the
// compaction must not replace the file under it (its commit would be lost).
TEST_F(CloseBackupTest, AnotherWriterKeepsItsChange) {
    // The second connection takes a reserved lock with BEGIN IMMEDIATE and leaves an insert
    // uncommitted during the whole run.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(live().toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO T_SAMPLE VALUES (-1, 'late');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    CloseBackupResult result;
    EXPECT_FALSE(RunCloseBackup(m_app.path(), QString(), result));
    // The first copy is still made and holds only committed rows, but the run fails and skips
    // compaction.
    ASSERT_EQ(result.copies.size(), 1);
    EXPECT_EQ(sampleRows(result.copies.first()), m_rows);
    EXPECT_FALSE(result.compacted);

    // Committing after the run must still land in the live file, which shows the file was not
    // swapped underneath the writer.
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(writer);
    EXPECT_EQ(test::queryFile(live(), QStringLiteral("SELECT NOTE FROM T_SAMPLE WHERE ID = -1")),
              QStringList{QStringLiteral("late")});
    EXPECT_FALSE(QFile::exists(m_app.file(QStringLiteral("kvxtemp.mde"))));
}

// A program that only keeps the file open (an idle SQL console, say) would write its next
// change into a replaced file: the file stays as it is.
TEST_F(CloseBackupTest, FileOpenInAnotherProgramIsNotReplaced) {
    QProcess holder;
    // bash opens the file on descriptor 3 and prints "open", so waitForReadyRead returns only once
    // the file is held.
    holder.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; echo open; sleep 60"),
                  QStringLiteral("bash"), live()});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    const QByteArray bytes = liveBytes();
    CloseBackupResult result;
    EXPECT_FALSE(RunCloseBackup(m_app.path(), QString(), result));
    EXPECT_EQ(result.copies.size(), 1);
    EXPECT_FALSE(result.compacted);
    // The error has to carry this fixed text, not just be non-empty.
    EXPECT_TRUE(result.error.contains(QStringLiteral("他のプログラムがデータベース")))
        << result.error.toStdString();
    EXPECT_EQ(liveBytes(), bytes);
    holder.kill();
    holder.waitForFinished();
}

TEST_F(CloseBackupTest, RestoreBringsBackTheRowsOfThatMoment) {
    CloseBackupResult result;
    ASSERT_TRUE(RunCloseBackup(m_app.path(), QString(), result)) << result.error.toStdString();
    // Rows from 10001 on exist only in the live file, so a restore that works must drop them
    // again.
    ASSERT_TRUE(addSampleRows(live(), 10001, 50));
    ASSERT_NE(sampleRows(live()), m_rows);

    const QString replacedRows = sampleRows(live());
    QString error;
    QString kept;
    // The first copy, made before compaction, holds exactly m_rows; the working folder is passed
    // as the place to keep the replaced file.
    ASSERT_TRUE(RestoreDatabaseFile(result.copies.first(), live(), m_app.path(), kept, error))
        << error.toStdString();
    EXPECT_EQ(sampleRows(live()), m_rows);
    EXPECT_EQ(integrityOf(live()), u"ok");
    EXPECT_FALSE(QFile::exists(live() + QStringLiteral(".part")));
    // The replaced database stays among the copies.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("/kvx\\d{12}-復元前\\.mde$")).match(kept).hasMatch())
        << kept.toStdString();
    EXPECT_EQ(sampleRows(kept), replacedRows);
}

// Whatever kvx.mde had become is kept before a good copy takes its place: a database as a
// consistent copy, anything else byte for byte.
TEST_F(CloseBackupTest, RestoreKeepsWhateverItReplaces) {
    ASSERT_TRUE(QDir().mkpath(backups()));
    const QString good = m_app.file(QStringLiteral("kvx240101000000.mde"));
    ASSERT_TRUE(QFile::copy(live(), good));
    // An empty file and 6000 bytes of 'z' are not databases, so each has to be kept byte for byte,
    // in the folder passed as fourth argument.
    for (const QByteArray& replaced : {QByteArray(), QByteArray(6000, 'z')}) {
        {
            QFile file(live());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(replaced);
        }
        QString error;
        QString kept;
        ASSERT_TRUE(RestoreDatabaseFile(good, live(), backups(), kept, error))
            << error.toStdString();
        EXPECT_EQ(sampleRows(live()), m_rows);
        QFile keptFile(kept);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly)) << kept.toStdString();
        EXPECT_EQ(keptFile.readAll(), replaced);
        EXPECT_EQ(QFileInfo(kept).absolutePath(), backups());
    }
}

TEST_F(CloseBackupTest, RestoreOfABrokenCopyLeavesTheLiveFile) {
    const QString broken = m_app.file(QStringLiteral("kvx240101000000.mde"));
    ASSERT_TRUE(QFile::copy(live(), broken));
    {
        // Damage a page in the middle of the table.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        // 8192 bytes are overwritten halfway into the file, so the copy no longer passes the check
        // a restore makes before replacing anything.
        file.write(QByteArray(8192, '\xA5'));
    }
    const QByteArray bytes = liveBytes();
    const QString missing = m_app.file(QStringLiteral("kvx000000000000.mde"));
    // A damaged copy and one that does not exist must both fail with an error, no kept file and
    // the live bytes unchanged.
    for (const QString& copy : {broken, missing}) {
        QString error;
        QString kept;
        EXPECT_FALSE(RestoreDatabaseFile(copy, live(), m_app.path(), kept, error))
            << copy.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(kept.isEmpty());
        EXPECT_EQ(liveBytes(), bytes);
        EXPECT_FALSE(QFile::exists(live() + QStringLiteral(".part")));
        // Only the live file and the damaged copy remain, sorted by name: "kvx.mde" comes first
        // because '.' sorts before '2'.
        EXPECT_EQ(filesIn(m_app.path()),
                  (QStringList{QStringLiteral("kvx.mde"), QStringLiteral("kvx240101000000.mde")}));
    }
}

} // namespace
} // namespace kvx
