#include "zulcom/database_backup.h"

#include "data/database_file.h"
#include "zulcom/app_folder.h"
#include "zulcom/database_copy.h"
#include "zulcom/fault_point.h"

#include <QDir>

namespace kvx {

QString BackupFileName(const QDateTime& time) {
    return QStringLiteral("kvx") + time.toString(QStringLiteral("yyMMddHHmmss")) +
           QStringLiteral(".mde");
}

QString BackupFolder(const QString& backupPath, const QString& workingFolder) {
    if (backupPath.trimmed().isEmpty())
        return withTrailingSeparator(workingFolder);
    return withTrailingSeparator(QDir(workingFolder).absoluteFilePath(backupPath));
}

bool RunCloseBackup(const QString& workingFolder, const QString& backupPath,
                    CloseBackupResult& result) {
    const QString folder = withTrailingSeparator(workingFolder);
    const QString live = DatabasePathIn(folder);
    const QString backups = BackupFolder(backupPath, folder);

    const QString first = backups + BackupFileName(QDateTime::currentDateTime());
    if (!CopyDatabaseFile(live, first, result.error))
        return false;
    result.copies << first;
    FaultPoint("copied");

    if (!CompactDatabaseFile(live, folder + QStringLiteral("kvxtemp.mde"), result.error))
        return false;
    result.compacted = true;
    FaultPoint("renamed");

    const QString second = backups + BackupFileName(QDateTime::currentDateTime());
    if (!CopyDatabaseFile(live, second, result.error))
        return false;
    result.copies << second;
    return true;
}

bool RestoreDatabaseFile(const QString& backup, const QString& live, QString& error) {
    return CopyDatabaseFile(backup, live, error, CopyTarget::LiveDatabase);
}

} // namespace kvx
