// Rotation of the backup folder, after each complete close-time copy and kvxctl backup:
// the latest copy of each of the last `days` days that have copies, and the latest of each
// of the last `months` months, stay; the other copies go. Only the program's own copies
// count ("kvx" + yyMMddHHmmss + ".mde", and the server's ".dump" on their own): the files a
// restore kept, damaged copies and anything else in the folder are never removed.
#pragma once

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

// The names among `names` (file names, no folder) that rotation removes.
QStringList BackupsToRemove(const QStringList& names, const BackupRetention& keep);

// Removes them from folder; the paths removed.
QStringList RotateBackups(const QString& folder, const BackupRetention& keep);

} // namespace kvx
