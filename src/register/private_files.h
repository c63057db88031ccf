// Files holding guests' personal data (register exports) are readable only by the inn's
// account (0600), or in the folder the staff share by its group (0660), whatever the umask
// says.
#pragma once

#include <QByteArray>
#include <QString>

namespace kvx {

// Writes the bytes to `path` (replacing it) with mode 0600. False with the reason in `error`.
bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString& error);

// Makes `folder` (and its parents) and leaves it open to the inn's account alone (0700);
// false when it could not.
bool MakePrivateFolder(const QString& folder);

// Sets mode 0600 on a file another step wrote; false when it could not.
bool MakeFilePrivate(const QString& path);

} // namespace kvx
