// Reading and writing single keys of an INI file, as GetPrivateProfileString and
// WritePrivateProfileString do on Windows.
#pragma once

#include <QString>

namespace kvx {

// The longest value a read returns, as with the usual 512-byte buffer.
inline constexpr qsizetype kProfileValueMaxLength = 511;

// The key's value with one pair of enclosing quotes removed, cut at a NUL and after 511
// characters; defaultValue when the file, the section or the key is missing or unreadable.
QString readProfileString(const QString& fileName, const QString& section, const QString& key,
                          const QString& defaultValue = {});

// Writes one key, creating the file or the section when missing. The file is replaced
// atomically; false when it could not be read or written (it then stays as it was) or the
// text cannot be stored (see ProfileDocument::setValue).
bool writeProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value);

} // namespace kvx
