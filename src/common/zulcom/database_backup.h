// The database copies of the program: at every close the live kvx.mde is copied into the
// backup folder under a new copy name (backup_names.h), compacted in place and copied once
// more; the restore puts such a copy back. kvx runs both from its windows, kvxctl from the
// command line. No message is shown here; a failure returns false with the reason.
#pragma once

#include "zulcom/backup_names.h"
#include "zulcom/backup_rotation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace kvx {

// The file a restore replaced, kept among the copies: "kvx" + time + "-復元前.mde", listed
// by the restore window like the others but never taken for a copy of a close.
QString PreRestoreFileName(const QDateTime& time);
// A close-time copy of a database that could not be compacted because it is damaged:
// the copy's name + ".damaged" after "-破損", so that no restore offers it as a copy.
QString DamagedCopyName(const QString& copyName);

// The folder the copies go to, ending with "/": BACKUP_PATH (relative to workingFolder
// when relative), or workingFolder itself when BACKUP_PATH is empty or blank.
QString BackupFolder(const QString& backupPath, const QString& workingFolder);

struct CloseBackupResult {
    // The copies written, in order; each under a name of its own.
    QStringList copies;
    bool compacted = false;
    // The first copy, renamed by DamagedCopyName when the compaction failed and the copy
    // fails the integrity check; the user must be told.
    QString damagedCopy;
    // What the rotation removed and left alone after the sequence ran to the end.
    BackupRotation rotation;
    // Why the sequence stopped; empty when it ran to the end.
    QString error;
};

// The steps of the close sequence, told as each begins.
enum class CloseBackupStep { Copying, Compacting, CopyingAgain };
using CloseBackupProgress = std::function<void(CloseBackupStep)>;

// The close sequence on workingFolder's kvx.mde (the session must be released): copy into
// the backup folder, compaction through workingFolder's kvxtemp.mde, second copy. Partial
// copies that killed runs left are removed first. A file that is not a kvx database is
// neither copied nor compacted. It stops at the first failure; kvx.mde is usable whatever
// happens, at every moment. Only when both copies were written are older copies rotated
// out by `keep`; the two copies stay whatever it says.
bool RunCloseBackup(const QString& workingFolder, const QString& backupPath,
                    CloseBackupResult& result, const BackupRetention& keep = kKeepAllBackups,
                    const CloseBackupProgress& progress = {});

// Replaces the live database file with the backup copy, which must be a kvx database that
// passes the integrity check. The replaced file is kept first in keepFolder under
// PreRestoreFileName (kept names it; empty when there was no live file). On failure the
// live file is as it was.
bool RestoreDatabaseFile(const QString& backup, const QString& live, const QString& keepFolder,
                         QString& kept, QString& error);

} // namespace kvx
