// Which backup copies the rotation keeps, as tables of copy dates, hosts and clocks, and the
// rotation after a real close sequence.
#include "support/sample_database.h"
#include "support/temp_app_dir.h"
#include "zulcom/backup_rotation.h"
#include "zulcom/database_backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kHere = QStringLiteral("frontdesk");
// The moment the tables are judged at: after every copy they name.
const QDateTime kNow(QDate(2027, 1, 1), QTime(8, 0));

QString copyOf(const QDateTime& time, const QString& host = kHere) {
    return BackupCopyName(time, host, QStringLiteral("mde"));
}

// A close writes two copies a few seconds apart.
QStringList closeCopies(const QDate& day, int hour = 22, const QString& host = kHere) {
    return {copyOf(QDateTime(day, QTime(hour, 0, 0)), host),
            copyOf(QDateTime(day, QTime(hour, 0, 7)), host)};
}

QStringList dailyCloses(const QDate& first, int count, const QString& host = kHere) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << closeCopies(first.addDays(i), 22, host);
    return names;
}

// Copies named as before the host was part of the name.
QStringList hostless(const QStringList& names) {
    QStringList old;
    for (const QString& name : names)
        old << QString(name).replace(u'-' + kHere + u'.', QStringLiteral("."));
    return old;
}

QStringList kept(const QStringList& names, const BackupRetention& keep,
                 const RotationContext& context = {kHere, kNow, {}}) {
    QStringList left = names;
    for (const QString& removed : BackupsToRemove(names, keep, context).removed)
        left.removeOne(removed);
    left.sort();
    return left;
}

QString lastOf(const QDate& day, int hour = 22, const QString& host = kHere) {
    return closeCopies(day, hour, host).last();
}

QStringList lastsOf(const QDate& first, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << lastOf(first.addDays(i));
    return names;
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

// Copies the rotation cannot judge as this PC's own past are left alone, uncounted: named
// after now (a clock that ran ahead), named for another PC, and copies without a host once
// the folder is shared. The copies just made stay whatever the numbers say.
TEST(BackupRotationTest, LeavesAloneWhatIsNotItsOwnPast) {
    // Forty real daily closes up to yesterday: the last fourteen and November's last stay.
    const QDate first = kNow.date().addDays(-40);
    const QStringList real = dailyCloses(first, 40);
    const QStringList realKept = lastsOf(kNow.date().addDays(-14), 14)
                                 << lastOf(QDate(2026, 11, 30));
    // Two weeks of closes while the clock ran a year ahead.
    const QStringList ahead = dailyCloses(kNow.date().addYears(1), 14);
    const QString inTwelveHours = copyOf(kNow.addSecs(12 * 3600));
    const QStringList office = dailyCloses(first, 40, QStringLiteral("office"));
    const QStringList reception =
        closeCopies(kNow.date().addDays(-3), 22, QStringLiteral("reception"));
    // The clock ran behind at the close just made.
    const QStringList justMade = closeCopies(QDate(2026, 6, 1));
    // Copies of one second, numbered: the highest number is the latest.
    const QDateTime second(kNow.date().addDays(-1), QTime(23, 0, 0));
    const QString stem = copyOf(second).chopped(4);
    const QStringList oneSecond{copyOf(second), stem + QStringLiteral("_2.mde"),
                                stem + QStringLiteral("_9.mde"), stem + QStringLiteral("_10.mde")};

    const struct {
        const char* what;
        QStringList names;
        QStringList justMade;
        BackupRetention keep;
        QStringList expected;
        int futureNamed;
        int otherPcCopies;
        int unknownPcCopies;
    } cases[] = {
        {"copies named a year ahead", real + ahead, {}, {}, realKept + ahead, 28, 0, 0},
        {"ahead by less than a day counts",
         real + QStringList{inTwelveHours},
         {},
         {},
         lastsOf(kNow.date().addDays(-13), 13) << lastOf(QDate(2026, 11, 30)) << inTwelveHours,
         0,
         0,
         0},
        {"another PC's copies", real + office, {}, {}, realKept + office, 0, 80, 0},
        {"copies without a host in a shared folder",
         hostless(real) + reception,
         {},
         {},
         hostless(real) + reception,
         0,
         2,
         80},
        {"copies without a host in this PC's folder",
         hostless(dailyCloses(first, 30)) + dailyCloses(kNow.date().addDays(-10), 10),
         {},
         {},
         hostless(lastsOf(kNow.date().addDays(-14), 4) << lastOf(QDate(2026, 11, 30))) +
             lastsOf(kNow.date().addDays(-10), 10),
         0,
         0,
         0},
        {"the copies just made",
         real + justMade,
         justMade,
         {14, 1},
         realKept.mid(0, 14) + justMade,
         0,
         0,
         0},
        {"numbered copies of one second",
         oneSecond,
         {},
         {},
         {stem + QStringLiteral("_10.mde")},
         0,
         0,
         0},
        {"days 0 keeps all, still told",
         real + ahead + office,
         {},
         {0, 0},
         real + ahead + office,
         28,
         80,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList expected = c.expected;
        expected.sort();
        const RotationContext context{kHere, kNow, c.justMade};
        EXPECT_EQ(kept(c.names, c.keep, context), expected);
        const BackupRotation rotation = BackupsToRemove(c.names, c.keep, context);
        EXPECT_EQ(rotation.futureNamed, c.futureNamed);
        EXPECT_EQ(rotation.otherPcCopies, c.otherPcCopies);
        EXPECT_EQ(rotation.unknownPcCopies, c.unknownPcCopies);
    }
}

// The close sequence rotates the folder it copies into, and only after both copies exist;
// both stay, and what belongs to no past of this PC stays too.
TEST(BackupRotationTest, CloseSequenceLeavesOneCopyPerDay) {
    test::TempAppDir app;
    const QString backups = app.file(QStringLiteral("bk/"));
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_TRUE(test::createKvxDatabase(app.file(QStringLiteral("kvx.mde"))));
    const QString here = BackupHostTag();
    const QDate today = QDate::currentDate();
    // Twenty earlier days of copies, as earlier closes left them, and some the rotation
    // must not touch: named a year ahead, and another PC's.
    const QStringList earlier = dailyCloses(today.addDays(-20), 20, here);
    const QStringList untouchable = dailyCloses(today.addYears(1), 3, here) +
                                    dailyCloses(today.addDays(-20), 20, here + QStringLiteral("x"));
    for (const QString& name : earlier + untouchable) {
        QFile copy(backups + name);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }
    CloseBackupResult result;
    ASSERT_TRUE(RunCloseBackup(app.path(), backups, result, {14, 1})) << result.error.toStdString();
    ASSERT_EQ(result.copies.size(), 2);
    EXPECT_NE(result.copies.first(), result.copies.last());
    for (const QString& copy : result.copies)
        EXPECT_EQ(test::integrityOf(copy), u"ok") << copy.toStdString();

    QStringList expected;
    for (int day = 13; day >= 1; --day)
        expected << lastOf(today.addDays(-day), 22, here);
    for (const QString& copy : result.copies)
        expected << QFileInfo(copy).fileName();
    expected += untouchable;
    expected.sort();
    QStringList left = QDir(backups).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(result.rotation.removed.size(), 20 * 2 - 13);
    EXPECT_EQ(result.rotation.futureNamed, 6);
    EXPECT_EQ(result.rotation.otherHosts, QStringList{here + QStringLiteral("x")});
}

} // namespace
} // namespace kvx
