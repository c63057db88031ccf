// Which backup copies the rotation keeps, as tables of copy dates, and the rotation after a
// real close sequence.
#include "support/sample_database.h"
#include "support/temp_app_dir.h"
#include "zulcom/backup_rotation.h"
#include "zulcom/database_backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// A close writes two copies a few seconds apart.
QStringList closeCopies(const QDate& day, int hour = 22) {
    return {BackupFileName(QDateTime(day, QTime(hour, 0, 0))),
            BackupFileName(QDateTime(day, QTime(hour, 0, 7)))};
}

QStringList dailyCloses(const QDate& first, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << closeCopies(first.addDays(i));
    return names;
}

QStringList kept(const QStringList& names, const BackupRetention& keep) {
    QStringList left = names;
    for (const QString& removed : BackupsToRemove(names, keep))
        left.removeOne(removed);
    left.sort();
    return left;
}

QString lastOf(const QDate& day, int hour = 22) {
    return closeCopies(day, hour).last();
}

struct RotationCase {
    const char* what;
    QStringList names;
    BackupRetention keep;
    QStringList expected;
};

TEST(BackupRotationTest, KeepsDailiesAndMonthlies) {
    const QDate jan1(2026, 1, 1);
    QStringList lastFourteenOfTwenty;
    for (int i = 6; i < 20; ++i)
        lastFourteenOfTwenty << lastOf(jan1.addDays(i));

    // A year and a half of daily closes, 2025-07-01 .. 2026-12-31.
    const QDate start(2025, 7, 1);
    const QStringList eighteenMonths = dailyCloses(start, int(start.daysTo(QDate(2027, 1, 1))));
    QStringList dailiesThenMonthEnds;
    for (int i = 0; i < 14; ++i)
        dailiesThenMonthEnds << lastOf(QDate(2026, 12, 18 + i));
    for (int month = 1; month <= 11; ++month)
        dailiesThenMonthEnds << lastOf(QDate(2026, month, 1).addMonths(1).addDays(-1));
    QStringList everyMonthEnd = dailiesThenMonthEnds;
    for (int month = 7; month <= 12; ++month)
        everyMonthEnd << lastOf(QDate(2025, month, 1).addMonths(1).addDays(-1));

    // Closes on scattered days: the 14 latest days that have copies, however far apart.
    QStringList scattered;
    QStringList scatteredKept;
    for (int i = 0; i < 16; ++i) {
        scattered << closeCopies(jan1.addDays(3 * i));
        if (i >= 2)
            scatteredKept << lastOf(jan1.addDays(3 * i));
    }

    // Three closes on one day: its last copy stands for it.
    const QDate busy(2026, 3, 10);
    const QStringList sameDay =
        closeCopies(busy, 9) + closeCopies(busy, 13) + closeCopies(busy, 21);

    const QStringList foreign{QStringLiteral("kvx260101120000-復元前.mde"),
                              QStringLiteral("kvx260101120000-破損.mde.damaged"),
                              QStringLiteral("kvx260101120000-2.mde"),
                              QStringLiteral("kvx261399000000.mde"),
                              QStringLiteral("kvx.mde"),
                              QStringLiteral("memo.txt")};

    // Server dumps rotate on their own, the file copies theirs.
    const QStringList dumps{QStringLiteral("kvx260101230000.dump"),
                            QStringLiteral("kvx260102230000.dump"),
                            QStringLiteral("kvx260103230000.dump")};
    const QStringList files{QStringLiteral("kvx251231230000.mde"),
                            QStringLiteral("kvx260104230000.mde")};

    const RotationCase cases[] = {
        {"twenty daily closes", dailyCloses(jan1, 20), {}, lastFourteenOfTwenty},
        {"fewer days than kept",
         dailyCloses(jan1, 3),
         {},
         {lastOf(jan1), lastOf(jan1.addDays(1)), lastOf(jan1.addDays(2))}},
        {"eighteen months", eighteenMonths, {}, dailiesThenMonthEnds},
        {"months 0 keeps every month", eighteenMonths, {14, 0}, everyMonthEnd},
        {"days 0 keeps all", eighteenMonths, {0, 12}, eighteenMonths},
        {"days 0 and months 0 keep all", dailyCloses(jan1, 20), {0, 0}, dailyCloses(jan1, 20)},
        {"scattered days", scattered, {}, scatteredKept},
        {"one busy day", sameDay, {}, {lastOf(busy, 21)}},
        {"other files stay", foreign + dailyCloses(jan1, 20), {}, foreign + lastFourteenOfTwenty},
        {"dumps apart from files", dumps + files, {1, 1}, {dumps.last(), files.last()}},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(kept(c.names, c.keep), expected);
    }
}

// The close sequence rotates the folder it copies into, and only after both copies exist.
TEST(BackupRotationTest, CloseSequenceLeavesOneCopyPerDay) {
    test::TempAppDir app;
    const QString backups = app.file(QStringLiteral("bk/"));
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_TRUE(test::createKvxDatabase(app.file(QStringLiteral("kvx.mde"))));
    // Twenty earlier days of copies, as earlier closes left them.
    const QDate today = QDate::currentDate();
    for (const QString& name : dailyCloses(today.addDays(-20), 20)) {
        QFile copy(backups + name);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }
    CloseBackupResult result;
    ASSERT_TRUE(RunCloseBackup(app.path(), backups, result, {14, 1})) << result.error.toStdString();
    const QStringList left =
        QDir(backups).entryList({QStringLiteral("kvx*.mde")}, QDir::Files, QDir::Name);
    ASSERT_EQ(left.size(), 14) << left.join(u' ').toStdString();
    // Today's copy is the one just written after the compaction, and it is a database.
    EXPECT_EQ(backups + left.last(), result.copies.last());
    EXPECT_EQ(test::integrityOf(result.copies.last()), u"ok");
    EXPECT_EQ(left.first(), lastOf(today.addDays(-13)));
    // Both copies of the close share a name when they fall into the same second.
    const qsizetype written = QSet<QString>(result.copies.begin(), result.copies.end()).size();
    EXPECT_EQ(result.removed.size(), 20 * 2 + written - 14);
}

} // namespace
} // namespace kvx
