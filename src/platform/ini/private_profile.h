// Reading and writing single keys of an INI file, as GetPrivateProfileString and
// WritePrivateProfileString do on Windows.
#pragma once

#include "ini/profile_document.h"

#include <QString>

namespace kvx {

// The longest value a read returns, as with the usual 512-byte buffer.
inline constexpr qsizetype kProfileValueMaxLength = 511;

// An INI file read once.
struct ProfileFile {
    enum class State {
        // No file: every key has its default.
        Missing,
        Read,
        // The file is there but could not be read (a folder, no permission, a read error).
        Unreadable,
        // Read, but its bytes are no text (document.textError() says why).
        NotText,
    };
    State state = State::Missing;
    ProfileDocument document;
    // Why an unreadable file could not be read, as the system says it.
    QString readError;
};

ProfileFile readProfileFile(const QString& fileName);

// A key's value as a read returns it: one pair of enclosing quotes removed, cut at a NUL
// and after 511 characters; defaultValue when the section or the key is missing.
QString profileValue(const ProfileDocument& document, const QString& section, const QString& key,
                     const QString& defaultValue = {});

// profileValue of the file; defaultValue also when the file is missing, unreadable or no text.
QString readProfileString(const QString& fileName, const QString& section, const QString& key,
                          const QString& defaultValue = {});

// One key to write.
struct ProfileEntry {
    QString section;
    QString key;
    QString value;
};

// Writes the keys in one replacement of the file, creating the file or a section when
// missing. Nothing is written when no key's value changes. False with the reason in `error`
// (the file then stays as it was) when the file cannot be read in full or is no text, a value
// cannot be stored (see ProfileDocument::setValue), the write fails, or the file now on disk
// holds a key the new text would lack.
bool writeProfileStrings(const QString& fileName, const QList<ProfileEntry>& entries,
                         QString& error);

// writeProfileStrings of one key.
bool writeProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value, QString* error = nullptr);

} // namespace kvx
