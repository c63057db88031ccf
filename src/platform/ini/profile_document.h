// An INI file held line by line, read and changed the way the Windows private-profile
// functions treat it. Lines those functions don't understand (comments, blank lines, stray
// text) are kept as they stand, so a write changes only the one key it names.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

// Why the bytes of a file are not the text of an INI file.
enum class ProfileTextError {
    None,
    // UTF-16 or UTF-32: a byte order mark, or a NUL among the first two bytes.
    Utf16,
    // Neither valid UTF-8 nor valid CP932.
    Undecodable,
};

// One line as the profile functions see it.
struct ProfileLine {
    enum class Kind {
        Blank,
        Comment,
        Section,
        // Starts with "[" but has no "]": no header, so its keys count to the section above.
        BrokenSection,
        Key,
        // Any other text: ignored by reads.
        Stray,
    };
    Kind kind = Kind::Blank;
    // A header's name; for any other line, the name of the section it belongs to (empty
    // before the first header). For a broken header, the text after its "[".
    QString section;
    // A key line's key and value, blanks around them removed.
    QString key;
    QString value;
    // The line as written.
    QString text;
};

class ProfileDocument {
public:
    // UTF-8 (a leading BOM is skipped); bytes that are not valid UTF-8 are read as CP932.
    // Bytes that are neither, or UTF-16, give an empty document with textError() set.
    static ProfileDocument fromBytes(const QByteArray& bytes);
    ProfileTextError textError() const { return m_textError; }
    // UTF-8, with the BOM and line ends the file had (LF for a new file).
    QByteArray toBytes() const;

    // The value of the first matching key of the first matching section, names compared
    // without regard to letter case; blanks around it removed. Nothing when missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces the key's value, adds the key at the end of its section, or appends the
    // section. False (and nothing changed) when a name or the value cannot be stored as one
    // line: a line break or NUL anywhere, "]" in the section, "=" in the key; or when the
    // document's bytes were no text (textError()) or, written, would not read as text again.
    bool setValue(const QString& section, const QString& key, const QString& value);

    // Every line in order; line i of the file (from 0) is element i.
    QList<ProfileLine> lines() const;
    // The index of the line value() reads for the key, or -1.
    qsizetype valueLine(const QString& section, const QString& key) const;

private:
    bool readsBack() const;
    // Index of the first line of the first section named so, or -1.
    qsizetype findSection(const QString& section) const;
    // Index one past the last line of the section whose header is at headerLine.
    qsizetype sectionEnd(qsizetype headerLine) const;
    // Index of the first line of [begin, end) holding the key, or -1.
    qsizetype findKey(const QString& key, qsizetype begin, qsizetype end) const;

    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_bom = false;
    ProfileTextError m_textError = ProfileTextError::None;
};

} // namespace kvx
