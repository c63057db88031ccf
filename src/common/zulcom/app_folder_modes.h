// Bringing what an application folder holds to the modes of its access (app_folder_access.h):
// at every start of kvx and kvxctl, for a folder made by an earlier version or copied in by
// hand, and by kvxctl init-shared, which runs as root and so may mend every file.
#pragma once

#include "zulcom/app_folder_access.h"

#include <QString>
#include <QStringList>

namespace kvx {

struct FolderModes {
    // How many files and folders others could read or write before (in a shared folder:
    // accounts outside the group) and now cannot.
    int closed = 0;
    // Files and folders this account may not change (another account's) that are not as
    // they should be.
    QStringList notMended;
};

// Walks the folder and everything under it, links not followed. Private: the group's and
// others' bits go. Shared: others' bits go, the group gets read and write (folders also
// search and setgid) and becomes the staff group. Programs (files their owner may run) keep
// their modes, and so does the folder itself when keepFolderMode (the programs' own folder,
// which others must be able to enter to run them).
FolderModes BringFolderModes(const QString& folder, FolderAccess access, bool keepFolderMode);

} // namespace kvx
