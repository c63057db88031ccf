// kvxctl backup and kvxctl restore: the program's close sequence and its restore, for a
// nightly job or a technician. Both hold the application folder's lock while they work and
// refuse (exit 1) while kvx, or another kvxctl, holds it.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// Copies kvx.mde into the backup folder, compacts it and copies it again; prints each file
// written. 1 when it stopped (the reason on standard error); kvx.mde stays usable.
int backupCommand(const QStringList& args);

// restore FILE: puts the copy FILE (a name in the backup folder, or a path) in place of
// kvx.mde, after keeping kvx.mde in the backup folder. Only a kvx database that passes the
// integrity check is put back. 1 when it could not; kvx.mde is then as it was.
int restoreCommand(const QStringList& args);

} // namespace kvx::ctl
