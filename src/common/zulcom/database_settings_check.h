// Whether MIRALDOS.INI says clearly which database this terminal uses. A terminal that
// should use the server but reads a damaged INI must stop with a reason instead of working
// on its own kvx.mde: that would split the inn's data between the server and the file.
#pragma once

#include "ini/private_profile.h"

#include <QString>

namespace kvx {

// Empty when the INI clearly names the file (no server settings, or no INI at all) or the
// server ([DataBase] DataBase=1 with a ServerConnect libpq can read). Otherwise why not, in
// words for the user: the file cannot be read or is UTF-16 or of another encoding, a
// DataBase value other than 0 or 1, DataBase=1 without ServerConnect or ServerConnect
// without DataBase=1, a ServerConnect libpq cannot read, the server keys outside [DataBase]
// or twice, a line in [DataBase] that is none of its keys, or a header or key that looks
// like a damaged [DataBase], DataBase or ServerConnect.
QString DatabaseSettingsProblem(const QString& iniPath, const ProfileFile& ini);

} // namespace kvx
