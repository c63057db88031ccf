// How LibreOffice is started, warm or for one file: a private profile folder (so it works
// while the user has LibreOffice open, with the settings the templates need), a UTF-8 locale
// that exists whatever the user's LANG, and work folders with ASCII names only.
#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

// Writes the profile settings into `folder` (created). False when it cannot be written.
bool writeOfficeProfile(const QString& folder);
// The command-line argument that makes LibreOffice use the profile in `folder`.
QString officeProfileArgument(const QString& folder);
// The file URL of `folder`, as LibreOffice takes it.
QString officeFileUrl(const QString& folder);

// Environment entries ("NAME=value") for LibreOffice and its helper: the C.UTF-8 locale
// (always installed) instead of the user's, which may name a locale that is not, and the
// temporary folder of LibreOffice's own files inside `tempFolder`.
QStringList officeEnvironment(const QString& tempFolder);

// A folder for LibreOffice's work files whose path is plain ASCII: the system's temporary
// folder when its path is, else /tmp. The pattern's "XXXXXX" is filled as QTemporaryDir does.
QString asciiTempPattern(const QString& name);

} // namespace kvx
