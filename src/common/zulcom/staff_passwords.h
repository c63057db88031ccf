// The passwords of the staff accounts on G_DB: the check of the login and of a password
// change, and the storing of a new password. A typed password loses its leading and trailing
// blanks, as the login always took it; only its hash is stored (data/password_hash.h).
#pragma once

#include <QString>
#include <optional>

namespace kvx {

struct StaffAccount {
    QString name;        // NAME, the login ID as stored
    QString displayName; // KNAME ("" when Null)
};

// The account of this login ID (blanks around it dropped, letter case free, as the login
// always matched it) when the password is right for it; nullopt when the ID has no account,
// the password is wrong, or the query could not be opened (the session told the user why).
// Letter case of the password counts, except for one taken over from an older database and
// not changed since. A plain password found here (the start could not convert it) is
// converted now. An ID without an account or password takes as long as a wrong password.
std::optional<StaffAccount> CheckStaffPassword(const QString& id, const QString& password);

// Stores a new password for the account `name` (its stored login ID) and stamps UPDDATE.
// False, after telling the user, when the account is gone or the database refused.
bool StoreStaffPassword(const QString& name, const QString& password);

} // namespace kvx
