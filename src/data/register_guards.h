// The receipt register guarded by the database itself: its rows and their details are
// written once — a row may only be voided once, follow its stay's dates when the stay moves,
// and get its chain value once — and the serial counter never goes back. A statement from the
// console (or any other program using the database) that would do otherwise is refused with
// the database's error.
#pragma once

namespace kvx {

class ADODB001;

// Installs or brings up to date the guards on the file or the server; false when they could
// not be installed (the error is not shown: at start the register then stands unguarded,
// as in an earlier version, and its chain still shows any change).
bool InstallRegisterGuards(ADODB001& db);

} // namespace kvx
