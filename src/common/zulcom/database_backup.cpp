#include "zulcom/database_backup.h"

#include "data/database_file.h"
#include "data/database_kind.h"
#include "zulcom/app_folder.h"
#include "zulcom/database_copy.h"
#include "zulcom/fault_point.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvx {

namespace {

const QString kCopyStamp = QStringLiteral("yyMMddHHmmss");
const QString kCopyExtension = QStringLiteral("mde");

// kvx.mde may only be copied, compacted or replaced as kvx's own database; a missing file
// is left to the copy, which says so.
bool isKvxOrMissing(const QString& path, QString& error) {
    const DatabaseInspection inspection = InspectDatabaseFile(path);
    if (inspection.kind == DatabaseKind::Kvx || inspection.kind == DatabaseKind::Missing)
        return true;
    error = NotKvxDatabaseMessage(path, inspection);
    return false;
}

// A name in folder that no file has yet: two restores in one second keep both files.
QString unusedName(const QString& folder, const QString& name) {
    const QString stem = name.chopped(4);
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(folder + candidate); ++n)
        candidate = stem + u'-' + QString::number(n) + QStringLiteral(".mde");
    return folder + candidate;
}

// The compaction failed: when the first copy is damaged it must not pass for a good copy.
void setDamagedCopyAside(CloseBackupResult& result) {
    QString detail;
    if (result.copies.isEmpty() || PassesIntegrityCheck(result.copies.first(), detail))
        return;
    const QFileInfo copy(result.copies.first());
    const QString damaged = copy.absolutePath() + u'/' + DamagedCopyName(copy.fileName());
    QFile::remove(damaged);
    if (!QFile::rename(copy.absoluteFilePath(), damaged))
        return;
    result.copies.removeFirst();
    result.damagedCopy = damaged;
    result.error = QStringLiteral("データベースが壊れているため整理（圧縮）できませんでした。"
                                  "壊れたコピーを %1 として残しました（%2）。")
                       .arg(damaged, detail);
}

} // namespace

QString PreRestoreFileName(const QDateTime& time) {
    return QStringLiteral("kvx") + time.toString(kCopyStamp) + QStringLiteral("-復元前.mde");
}

QString DamagedCopyName(const QString& copyName) {
    QString stem = copyName;
    if (stem.endsWith(QStringLiteral(".mde")))
        stem.chop(4);
    return stem + QStringLiteral("-破損.mde.damaged");
}

QString BackupFolder(const QString& backupPath, const QString& workingFolder) {
    if (backupPath.trimmed().isEmpty())
        return withTrailingSeparator(workingFolder);
    return withTrailingSeparator(QDir(workingFolder).absoluteFilePath(backupPath));
}

bool RunCloseBackup(const QString& workingFolder, const QString& backupPath,
                    CloseBackupResult& result, const BackupRetention& keep,
                    const CloseBackupProgress& progress) {
    const auto tell = [&progress](CloseBackupStep step) {
        if (progress)
            progress(step);
    };
    const QString folder = withTrailingSeparator(workingFolder);
    const QString live = DatabasePathIn(folder);
    const QString backups = BackupFolder(backupPath, folder);
    if (!isKvxOrMissing(live, result.error))
        return false;
    RemoveAbandonedFiles(backups, {QStringLiteral("*.mde.part")});
    RemoveAbandonedFiles(folder, {QStringLiteral("kvx.mde.part")});

    tell(CloseBackupStep::Copying);
    const QString first = NewBackupCopyPath(backups, QDateTime::currentDateTime(), kCopyExtension);
    if (!CopyDatabaseFile(live, first, result.error))
        return false;
    result.copies << first;
    FaultPoint("copied");

    tell(CloseBackupStep::Compacting);
    if (!CompactDatabaseFile(live, folder + QStringLiteral("kvxtemp.mde"), result.error)) {
        setDamagedCopyAside(result);
        return false;
    }
    result.compacted = true;
    FaultPoint("renamed");

    tell(CloseBackupStep::CopyingAgain);
    const QString second = NewBackupCopyPath(backups, QDateTime::currentDateTime(), kCopyExtension);
    if (!CopyDatabaseFile(live, second, result.error))
        return false;
    result.copies << second;
    result.rotation = RotateBackups(backups, keep, result.copies);
    return true;
}

bool RestoreDatabaseFile(const QString& backup, const QString& live, const QString& keepFolder,
                         QString& kept, QString& error) {
    kept.clear();
    const DatabaseInspection source = InspectDatabaseFile(backup);
    if (source.kind != DatabaseKind::Kvx) {
        error = NotKvxDatabaseMessage(backup, source);
        return false;
    }
    QString detail;
    if (!PassesIntegrityCheck(backup, detail)) {
        error = QStringLiteral("%1 は壊れています（%2）。").arg(backup, detail);
        return false;
    }
    // The file replaced is kept whatever it is: a database as a consistent copy, anything
    // else byte for byte.
    const DatabaseKind liveKind = InspectDatabaseFile(live).kind;
    if (liveKind != DatabaseKind::Missing) {
        const QString aside = unusedName(withTrailingSeparator(keepFolder),
                                         PreRestoreFileName(QDateTime::currentDateTime()));
        const bool copied = liveKind == DatabaseKind::Unreadable
                                ? CopyFileBytes(live, aside, error)
                                : CopyDatabaseFile(live, aside, error);
        if (!copied)
            return false;
        kept = aside;
    }
    if (!CopyDatabaseFile(backup, live, error, CopyTarget::LiveDatabase)) {
        // Nothing was replaced: the copy of the live file would only be a duplicate.
        if (!kept.isEmpty())
            QFile::remove(kept);
        kept.clear();
        return false;
    }
    return true;
}

} // namespace kvx
