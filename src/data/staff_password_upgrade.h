// The start-time upgrade of the staff passwords: plain texts of T_KVX_SYAIN.PASSWORD become
// case-blind hashes (see password_hash.h). Run by kvx and kvxctl whenever they open the
// database, before anyone logs in.
#pragma once

namespace kvx {

class ADODB001;

// Converts every plain password in one transaction, so a process killed halfway leaves
// all of them as they were and the next start does the whole again. Hashes and Null are
// left alone, so a second run changes nothing. Silent: without the table, or when the
// database refuses, nothing changes and the login still takes the plain texts.
void UpgradeStaffPasswords(ADODB001& db);

} // namespace kvx
