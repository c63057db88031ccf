// An INI file held line by line, read and changed the way the Windows private-profile
// functions treat it. Lines those functions don't understand (comments, blank lines, stray
// text) are kept as they stand, so a write changes only the one key it names.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

class ProfileDocument {
public:
    // UTF-8 (a leading BOM is skipped); bytes that are not valid UTF-8 are read as CP932.
    static ProfileDocument fromBytes(const QByteArray& bytes);
    // UTF-8, with the BOM and line ends the file had (LF for a new file).
    QByteArray toBytes() const;

    // The value of the first matching key of the first matching section, names compared
    // without regard to letter case; blanks around it removed. Nothing when missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces the key's value, adds the key at the end of its section, or appends the
    // section. False (and nothing changed) when a name or the value cannot be stored as one
    // line: a line break or NUL anywhere, "]" in the section, "=" in the key.
    bool setValue(const QString& section, const QString& key, const QString& value);

private:
    // Index of the first line of the first section named so, or -1.
    qsizetype findSection(const QString& section) const;
    // Index one past the last line of the section whose header is at headerLine.
    qsizetype sectionEnd(qsizetype headerLine) const;
    // Index of the first line of [begin, end) holding the key, or -1.
    qsizetype findKey(const QString& key, qsizetype begin, qsizetype end) const;

    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_bom = false;
};

} // namespace kvx
