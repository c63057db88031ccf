// Staff passwords as they are stored in T_KVX_SYAIN.PASSWORD: libsodium's Argon2id string
// ("$argon2id$v=19$m=65536,t=2,p=1$…", about 97 characters) of the password exactly as
// typed, or, for a password taken over from a plain text of an older database, "ci:" and
// the Argon2id string of its lower-case form: those were always compared without regard to
// letter case, and stay so until a new password is set, so that no clerk is locked out by
// the conversion. The cost is libsodium's INTERACTIVE limits (2 passes over 64 MiB): one
// check takes well under a second on a front-desk PC.
#pragma once

#include <QString>

namespace kvx {

enum class PasswordMatch {
    Wrong,
    Right,
    // Right, but the stored value is a plain text not yet converted: store its hash.
    RightPlain,
};

// The stored form of a password typed now; empty only when the hash could not be made
// (libsodium could not start or had no memory for it).
QString HashPassword(const QString& password);

// The stored form of a plain password of an older database: still matched in any letter case.
QString HashLegacyPassword(const QString& plain);

// True when the stored text is one of the two hashed forms above (and not a plain password).
bool IsPasswordHash(const QString& stored);

// Checks a typed password (as typed; trimming is the caller's) against a stored value.
// Letter case counts for a password typed since the conversion; a case-blind hash, and a
// stored text that is no hash (a plain password not yet converted), match in any case.
PasswordMatch MatchPassword(const QString& stored, const QString& typed);

// Checks the typed password against a hash of the same cost that nothing matches: the check
// of an ID without a password takes as long as that of a wrong password, so the time of the
// answer does not tell which IDs exist.
void MatchNoPassword(const QString& typed);

} // namespace kvx
