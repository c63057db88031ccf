// The start of an installed kvx: the application folder made or brought up to date from the
// package, its database made by kvxctl init when there is none, and the clerk told where
// the folder is the first time.
#pragma once

#include "install/package_data.h"

namespace kvx {

// appFolder() must be set. False (after telling the user why) when kvx cannot start.
bool PrepareInstalledAppFolder(const PackageData& package, const QString& programFolder);

} // namespace kvx
