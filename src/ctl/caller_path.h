// kvxctl works inside the application folder, but a path the caller types is the caller's:
// a relative one is taken from the folder kvxctl was started in.
#pragma once

#include <QString>

namespace kvx::ctl {

// Notes the folder kvxctl was started in; called before kvxctl moves into its own.
void rememberCallerFolder();

// `typed` as an absolute path: a relative one from the caller's folder.
QString callerPath(const QString& typed);

} // namespace kvx::ctl
