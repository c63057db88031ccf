// The application folder: the home of MIRALDOS.INI, kvx.mde, the report templates and the
// backups' default place. Set once at start (the executable's folder or --home); the
// program also makes it its working directory.
#pragma once

#include <QString>

namespace kvx {

// Always ends with "/"; the executable's folder until setAppFolder is called.
QString appFolder();
// Takes the folder as an absolute path.
void setAppFolder(const QString& folder);

// The path with "/" appended unless it already ends with one ("/" stays "/").
QString withTrailingSeparator(const QString& path);

} // namespace kvx
