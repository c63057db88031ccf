// How LibreOffice is started, warm or for one file: its own binary rather than its launcher,
// a private profile folder (so it works while the user has LibreOffice open, with the
// settings the templates need), a UTF-8 locale that exists whatever the user's LANG, and work
// folders with ASCII names that tell which process they belong to.
#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

// LibreOffice's exit code when it asks to be started again, as after making a new profile.
constexpr int kOfficeRestartCode = 81;

// What to run for LibreOffice's program `program`: soffice.bin beside the soffice launcher,
// whose child it would otherwise be, out of reach of a signal that ends the launcher with us.
QString officeBinary(const QString& program);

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
// folder when its path is, else /tmp. Its name is `name` and this process's mark (see
// endLeftoverOffices()); the pattern's "XXXXXX" is filled as QTemporaryDir does.
QString asciiTempPattern(const QString& name);

} // namespace kvx
