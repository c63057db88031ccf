// The database copies of the program: at every close the live kvx.mde is copied into the
// backup folder under "kvx" + "yyMMddHHmmss" + ".mde", compacted in place and copied once
// more; the restore puts such a copy back. kvx runs both from its windows, kvxctl from the
// command line. No message is shown here; a failure returns false with the reason.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kvx {

// "kvx" + time as "yyMMddHHmmss" + ".mde".
QString BackupFileName(const QDateTime& time);

// The folder the copies go to, ending with "/": BACKUP_PATH (relative to workingFolder
// when relative), or workingFolder itself when BACKUP_PATH is empty or blank.
QString BackupFolder(const QString& backupPath, const QString& workingFolder);

struct CloseBackupResult {
    // The copies written, in order (one name twice when both fell into the same second).
    QStringList copies;
    bool compacted = false;
    // Why the sequence stopped; empty when it ran to the end.
    QString error;
};

// The close sequence on workingFolder's kvx.mde (the session must be released): copy into
// the backup folder, compaction through workingFolder's kvxtemp.mde, second copy. It stops
// at the first failure; kvx.mde is usable whatever happens, at every moment.
bool RunCloseBackup(const QString& workingFolder, const QString& backupPath,
                    CloseBackupResult& result);

// Replaces the live database file with the backup copy (checked before it takes the
// place). On failure the live file is as it was.
bool RestoreDatabaseFile(const QString& backup, const QString& live, QString& error);

} // namespace kvx
