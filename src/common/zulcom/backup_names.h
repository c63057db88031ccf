// The names of the program's backup copies: "kvx" + yyMMddHHmmss + "-" + the host tag of the
// PC that wrote it + ".mde" (server dumps ".dump"), with "_2", "_3", … before the extension
// when that name is taken already. Copies named before the host was part of the name
// ("kvx" + yyMMddHHmmss + ".mde") are still read, with no host.
#pragma once

#include <QDateTime>
#include <QString>

namespace kvx {

// This PC's host name as it goes into a copy's name: letters, digits and "-", starting with
// a letter, so that no tag can be taken for a counter or a restore's suffix.
QString BackupHostTag();
QString BackupHostTag(const QString& hostName);

// "kvx" + time as "yyMMddHHmmss" + "-" + host + "." + extension.
QString BackupCopyName(const QDateTime& time, const QString& host, const QString& extension);

// folder (ending with "/") + the copy's name for this PC at time, with a counter when a file
// of that name exists: a second copy within one second never replaces the first.
QString NewBackupCopyPath(const QString& folder, const QDateTime& time, const QString& extension);

struct BackupCopy {
    QDateTime time;
    // Empty for a name from before the host was part of it.
    QString host;
    // 1 without a counter.
    int counter = 1;
    // "mde" or "dump".
    QString extension;
};

// False for any other file (a restore's or a damaged copy included).
bool ParseBackupCopyName(const QString& name, BackupCopy& copy);

} // namespace kvx
