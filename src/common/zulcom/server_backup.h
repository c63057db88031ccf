// Backups of a server database: kvxctl backup writes a pg_dump archive into the backup
// folder as "kvx" + "yyMMddHHmmss" + ".dump" (the copies' name pattern; the restore window
// lists only file copies), kvxctl restore puts one back with pg_restore in one transaction,
// refused while another terminal is connected. No message is shown here; a failure returns
// false with the reason.
#pragma once

#include <QDateTime>
#include <QString>

namespace kvx {

// "kvx" + time as "yyMMddHHmmss" + ".dump".
QString ServerBackupFileName(const QDateTime& time);

// serverConnect is libpq's connection string. `written` names the archive.
bool DumpServerDatabase(const QString& serverConnect, const QString& backupFolder, QString& written,
                        QString& error);

bool RestoreServerDatabase(const QString& serverConnect, const QString& archive, QString& error);

} // namespace kvx
