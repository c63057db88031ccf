// Backups of a server database: kvxctl backup writes a pg_dump archive into the backup
// folder under a new copy name with ".dump" (backup_names.h; the restore window lists only
// file copies), kvxctl restore puts one back with pg_restore in one transaction,
// refused while another terminal is connected. No message is shown here; a failure returns
// false with the reason.
#pragma once

#include <QString>

namespace kvx {

// serverConnect is libpq's connection string. `written` names the archive.
bool DumpServerDatabase(const QString& serverConnect, const QString& backupFolder, QString& written,
                        QString& error);

bool RestoreServerDatabase(const QString& serverConnect, const QString& archive, QString& error);

} // namespace kvx
