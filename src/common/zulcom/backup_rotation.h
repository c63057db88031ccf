// Rotation of the backup folder, after each complete close-time copy and kvxctl backup:
// the latest copy of each of the last `days` days that have copies, and the latest of each
// of the last `months` months, stay; the other copies go. Only this PC's own copies count
// (named as in backup_names.h, the server's ".dump" on their own); the files a restore kept,
// damaged copies and anything else in the folder are never removed. Neither are:
// - copies named for another PC: a folder holding such copies is shared, and copies named
//   before the host was part of the name are then left alone too, since they may be the
//   other PC's; in a folder of this PC's alone they are its own;
// - copies named after now (a clock that ran ahead): counted, they would take the places
//   of the real copies until their date came;
// - the copies just made, and the newest copy.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kvx {

struct BackupRetention {
    // 0 keeps every copy.
    int days = 14;
    // 0 keeps the latest copy of every month.
    int months = 12;
};

inline constexpr BackupRetention kKeepAllBackups{0, 0};

// What a rotation removed and what it left alone without counting it.
struct BackupRotation {
    // File names (BackupsToRemove) or paths (RotateBackups).
    QStringList removed;
    // Copies named more than a day after now.
    int futureNamed = 0;
    // Copies named for other PCs, and the hosts they name.
    int otherPcCopies = 0;
    QStringList otherHosts;
    // Copies without a host in a shared folder.
    int unknownPcCopies = 0;

    bool shared() const { return otherPcCopies > 0; }
};

// The host and the moment a rotation judges by, and the copies it must keep whatever the
// retention says.
struct RotationContext {
    QString host;
    QDateTime now;
    QStringList justMade;
};

// Which of `names` (file names, no folder) rotation removes.
BackupRotation BackupsToRemove(const QStringList& names, const BackupRetention& keep,
                               const RotationContext& context);

// Removes them from folder for this PC at the current time; justMade are paths or names.
BackupRotation RotateBackups(const QString& folder, const BackupRetention& keep,
                             const QStringList& justMade);

// What the user must be told about copies named after now; empty when there are none.
QString FutureCopiesWarning(const BackupRotation& rotation);
// That the folder is shared and what was left alone in it; empty when it is not shared.
QString SharedFolderNote(const BackupRotation& rotation);

} // namespace kvx
