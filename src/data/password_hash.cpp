#include "data/password_hash.h"

#include <QByteArray>
#include <sodium.h>

namespace kvx {

namespace {

const QString kHashPrefix = QStringLiteral("$argon2id$");
const QString kCaseBlindPrefix = QStringLiteral("ci:");
// HashPassword's form of 64 random characters no one kept.
const QString kNoPasswordHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$TNfEzicxBTeCoHpUJqmOXg$9fTQMi5CC+qrDlAA4aKssf++"
                   "YYPgSpH/ysHm36DLE4I");

// The password's bytes, wiped when they go out of scope.
class PasswordBytes {
public:
    explicit PasswordBytes(const QString& password) : m_bytes(password.toUtf8()) {}
    ~PasswordBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    PasswordBytes(const PasswordBytes&) = delete;
    PasswordBytes& operator=(const PasswordBytes&) = delete;

    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

bool verifyHash(const QString& hash, const QString& typed) {
    if (sodium_init() < 0)
        return false;
    const QByteArray stored = hash.toLatin1();
    const PasswordBytes password(typed);
    return crypto_pwhash_str_verify(stored.constData(), password.data(), password.size()) == 0;
}

// Jet compared the texts without regard to letter case; the lower-case form stands for all.
QString caseBlind(const QString& text) {
    return text.toLower();
}

} // namespace

QString HashPassword(const QString& password) {
    if (sodium_init() < 0)
        return {};
    char hash[crypto_pwhash_STRBYTES];
    const PasswordBytes bytes(password);
    if (crypto_pwhash_str_alg(hash, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(hash);
}

QString HashLegacyPassword(const QString& plain) {
    const QString hash = HashPassword(caseBlind(plain));
    return hash.isEmpty() ? QString() : kCaseBlindPrefix + hash;
}

bool IsPasswordHash(const QString& stored) {
    return stored.startsWith(kHashPrefix) || stored.startsWith(kCaseBlindPrefix + kHashPrefix);
}

PasswordMatch MatchPassword(const QString& stored, const QString& typed) {
    if (stored.startsWith(kHashPrefix))
        return verifyHash(stored, typed) ? PasswordMatch::Right : PasswordMatch::Wrong;
    if (stored.startsWith(kCaseBlindPrefix + kHashPrefix))
        return verifyHash(stored.mid(kCaseBlindPrefix.size()), caseBlind(typed))
                   ? PasswordMatch::Right
                   : PasswordMatch::Wrong;
    return caseBlind(stored) == caseBlind(typed) ? PasswordMatch::RightPlain : PasswordMatch::Wrong;
}

void MatchNoPassword(const QString& typed) {
    verifyHash(kNoPasswordHash, typed);
}

} // namespace kvx
