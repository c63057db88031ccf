#include "ctl/backup_commands.h"

#include "ctl/caller_path.h"
#include "ctl/ctl_session.h"
#include "data/database_file.h"
#include "zulcom/app_folder.h"
#include "zulcom/app_folder_lock.h"
#include "zulcom/database_backup.h"
#include "zulcom/server_backup.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_state.h"

#include <QFileInfo>
#include <cstdio>

namespace kvx::ctl {

namespace {

void say(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

// The lock, or a reason on standard error and null.
std::unique_ptr<HeldFolderLock> lockFolder(const char* nothingDone) {
    AppFolderLock folderLock = LockAppFolder(appFolder());
    switch (folderLock.state) {
    case AppFolderLock::State::Acquired:
        return std::move(folderLock.lock);
    case AppFolderLock::State::HeldElsewhere:
        say(stderr,
            QStringLiteral("kvxctl: kvx（または別の kvxctl）が %1 のデータベースを使用中です。"
                           "先に終了してください。%2")
                .arg(appFolder(), QString::fromUtf8(nothingDone)));
        break;
    case AppFolderLock::State::Unavailable:
        say(stderr, QStringLiteral("kvxctl: アプリケーションフォルダ %1 をロックできません。%2")
                        .arg(appFolder(), QString::fromUtf8(nothingDone)));
        break;
    }
    return nullptr;
}

QString backupFolder() {
    return BackupFolder(SystemSettings.BACKUP_PATH, appFolder());
}

BackupRetention retention() {
    return {SystemSettings.BACKUP_DAYS, SystemSettings.BACKUP_MONTHS};
}

// The copies removed, and what was left alone and why: copies named after now are a
// warning (the clock was wrong), a shared folder only a note.
void sayRotation(const BackupRotation& rotation) {
    for (const QString& path : rotation.removed)
        say(stdout, QStringLiteral("削除しました: %1").arg(path));
    const QString shared = SharedFolderNote(rotation);
    if (!shared.isEmpty())
        say(stdout, shared);
    const QString future = FutureCopiesWarning(rotation);
    if (!future.isEmpty())
        say(stderr, QStringLiteral("kvxctl: ") + future);
}

} // namespace

int backupCommand(const QStringList& args) {
    if (!args.isEmpty()) {
        say(stderr, QStringLiteral("kvxctl backup に引数は要りません。"));
        return 2;
    }
    if (!loadCtlSettings())
        return 1;
    if (DatabaseIsServer()) {
        QString written;
        QString error;
        if (!DumpServerDatabase(SystemSettings.ServerConnect, backupFolder(), written, error)) {
            say(stderr, QStringLiteral("kvxctl: バックアップできませんでした: %1").arg(error));
            return 1;
        }
        say(stdout, QStringLiteral("バックアップしました: %1").arg(written));
        sayRotation(RotateBackups(backupFolder(), retention(), {written}));
        return 0;
    }
    const auto lock = lockFolder("何もコピーしていません。");
    if (!lock)
        return 1;
    CloseBackupResult result;
    const bool done = RunCloseBackup(appFolder(), SystemSettings.BACKUP_PATH, result, retention());
    if (!result.copies.isEmpty())
        say(stdout, QStringLiteral("コピーしました: %1").arg(result.copies.first()));
    if (result.compacted)
        say(stdout, QStringLiteral("整理（圧縮）しました: %1kvx.mde（%2 バイト）")
                        .arg(appFolder())
                        .arg(QFileInfo(DatabasePathIn(appFolder())).size()));
    if (result.copies.size() > 1)
        say(stdout, QStringLiteral("コピーしました: %1").arg(result.copies.last()));
    sayRotation(result.rotation);
    if (!result.damagedCopy.isEmpty()) {
        say(stderr, QStringLiteral("kvxctl: ") + result.error +
                        QStringLiteral(" kvxctl restore でバックアップから戻してください。"));
        return 1;
    }
    if (!done) {
        say(stderr, QStringLiteral("kvxctl: バックアップを中止しました: %1").arg(result.error));
        return 1;
    }
    return 0;
}

int restoreCommand(const QStringList& args) {
    if (args.size() != 1) {
        say(stderr, QStringLiteral("kvxctl restore の引数は一つ、戻すバックアップです。"));
        return 2;
    }
    if (!loadCtlSettings())
        return 1;
    const QString inBackups = backupFolder() + args[0];
    const QString source = QFileInfo(args[0]).isRelative() && QFileInfo::exists(inBackups)
                               ? inBackups
                               : callerPath(args[0]);
    if (DatabaseIsServer()) {
        QString error;
        if (!RestoreServerDatabase(SystemSettings.ServerConnect, source, error)) {
            say(stderr, QStringLiteral("kvxctl: %1 を復元できませんでした。サーバーのデータベースは"
                                       "元のままです: %2")
                            .arg(source, error));
            return 1;
        }
        say(stdout, QStringLiteral("サーバーに復元しました: %1").arg(source));
        return 0;
    }
    const auto lock = lockFolder("何も変更していません。");
    if (!lock)
        return 1;
    const QString live = DatabasePathIn(appFolder());
    QString error;
    QString kept;
    if (!RestoreDatabaseFile(source, live, backupFolder(), kept, error)) {
        say(stderr, QStringLiteral("kvxctl: %1 を復元できませんでした。%2 は元のままです: %3")
                        .arg(source, live, error));
        return 1;
    }
    if (!kept.isEmpty())
        say(stdout, QStringLiteral("置き換える前のデータベースを %1 として残しました。").arg(kept));
    say(stdout, QStringLiteral("復元しました: %1 → %2").arg(source, live));
    return 0;
}

} // namespace kvx::ctl
