// Who may use the files of an application folder. A private folder is its account's alone:
// the folder 0700, its files 0600. A folder the inn's staff share belongs to the group kvx
// and is setgid (2770): whichever member writes a file there, it is 0660 and the group's,
// and a subfolder is 2770 again.
#pragma once

#include <QFileDevice>
#include <QString>

namespace kvx {

// The system group of the inn's staff accounts.
QString StaffGroupName();

enum class FolderAccess { Private, Shared };

// Shared when the folder's group is the staff group and files made in it take that group
// (setgid); private otherwise, a missing folder included.
FolderAccess AccessOf(const QString& folder);

// The mode of a file in `folder`: read and write for its owner, and in a shared folder for
// the group too.
QFileDevice::Permissions DataFilePermissions(const QString& folder);

// Gives a file that another step made (SQLite, a renderer) the mode of a file in its
// folder. False when it could not.
bool GiveDataFileMode(const QString& path);

// Makes the folder and its missing parents; the folder itself then gets 0700, or in a
// shared parent 2770 with the parent's group. False when it could not.
bool MakeDataSubfolder(const QString& path);

} // namespace kvx
