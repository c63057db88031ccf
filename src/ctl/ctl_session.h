// Opens G_DB on the application folder's kvx.mde (or the server MIRALDOS.INI names) for a
// kvxctl command, as the program's start-up would (settings read from MIRALDOS.INI; the INI file
// itself is left unchanged).
#pragma once

#include <QString>

namespace kvx::ctl {

// Reads SystemSettings; false (the reason on standard error) when MIRALDOS.INI does not
// clearly say which database to use. Every command that touches the database comes here.
bool loadCtlSettings();

// False (with the session's message on standard error) when the database cannot be opened
// or the file is not a kvx database (then it is left untouched).
bool openCtlSession();

} // namespace kvx::ctl
