// What a killed kvx left of its LibreOffice runs. Every work folder that LibreOffice runs in
// is named after the process that made it (its pid and start time, as a pid is reused), and
// LibreOffice and its helper name that folder on their command line; so a run whose owner no
// longer runs is told apart from a run of another kvx that still does.
#pragma once

#include <QString>

namespace kvx {

// The part of a work folder's name that makes it this process's: "PID-STARTTIME".
QString workFolderOwner();

// Kills every process that names work folders only of owners that no longer run, then
// removes such folders from the temporary folders.
void endLeftoverOffices();

} // namespace kvx
