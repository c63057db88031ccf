// What kvx and kvxctl do with the application folder before anything else touches it: the
// files they make get the folder's modes (the process's umask: 077, or 007 in a folder the
// staff share), an account outside the staff group is kept out of a shared folder, and what
// the folder holds is brought to its modes.
#pragma once

#include <QString>

namespace kvx {

struct AppFolderStart {
    // Why this account may not use the folder; empty when it may.
    QString refusal;
    // What the start tells, one point per line: that the folder was closed to others (once,
    // when it was done), and files of other accounts it could not mend (until mended).
    QString notice;
};

// folder ends with "/"; programFolder is where kvx and kvxctl are.
AppFolderStart BeginAppFolderUse(const QString& folder, const QString& programFolder);

} // namespace kvx
