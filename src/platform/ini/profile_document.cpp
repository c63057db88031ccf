#include "ini/profile_document.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kvx {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The blanks the profile functions strip: ASCII white space only, so a full-width blank
// stays part of a Japanese value.
bool isProfileBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isProfileBlank(text[begin]))
        ++begin;
    while (end > begin && isProfileBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The name of a section header line ("[name]"), or nothing for any other line.
std::optional<QStringView> sectionName(QStringView line) {
    const QStringView text = trimBlanks(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.lastIndexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(text.sliced(1, close - 1));
}

struct KeyLine {
    QStringView key;
    QStringView value;
};

// A "key=value" line; comments, headers and lines without "=" are none.
std::optional<KeyLine> keyLine(QStringView line) {
    const QStringView text = trimBlanks(line);
    if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'['))
        return std::nullopt;
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return KeyLine{trimBlanks(text.first(eq)), trimBlanks(text.sliced(eq + 1))};
}

bool hasLineBreakOrNul(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

bool looksLikeUtf16(QByteArrayView bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
           bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) ||
           (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'));
}

// UTF-8, else CP932; nothing when the bytes are neither.
std::optional<QString> decode(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Stateless: a lead byte cut off at the end is an error, not a byte kept for later.
    QStringDecoder cp932("CP932", QStringDecoder::Flag::Stateless);
    if (!cp932.isValid())
        return std::nullopt;
    text = cp932(bytes);
    if (cp932.hasError())
        return std::nullopt;
    return text;
}

} // namespace

ProfileDocument ProfileDocument::fromBytes(const QByteArray& bytes) {
    ProfileDocument doc;
    QByteArrayView body(bytes);
    if (looksLikeUtf16(body)) {
        doc.m_textError = ProfileTextError::Utf16;
        return doc;
    }
    if (body.startsWith(kUtf8Bom)) {
        doc.m_bom = true;
        body = body.sliced(kUtf8Bom.size());
    }
    const std::optional<QString> decoded = decode(body);
    if (!decoded) {
        doc.m_textError = ProfileTextError::Undecodable;
        return doc;
    }
    const QString& text = *decoded;
    if (text.isEmpty())
        return doc;
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak > 0 && text[firstBreak - 1] == u'\r')
        doc.m_lineEnd = QStringLiteral("\r\n");
    doc.m_lines = text.split(u'\n');
    // The line end of the last line leaves one empty piece behind.
    if (doc.m_lines.last().isEmpty())
        doc.m_lines.removeLast();
    for (QString& line : doc.m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return doc;
}

// A file whose text starts with a NUL byte would be taken for UTF-16 when read again: writing
// into it would make every value of the file unreadable.
bool ProfileDocument::readsBack() const {
    return !looksLikeUtf16(toBytes());
}

QByteArray ProfileDocument::toBytes() const {
    QString text;
    for (const QString& line : m_lines)
        text += line + m_lineEnd;
    QStringEncoder utf8(QStringEncoder::Utf8);
    QByteArray bytes = utf8(text);
    return m_bom ? kUtf8Bom + bytes : bytes;
}

qsizetype ProfileDocument::findSection(const QString& section) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QStringView> name = sectionName(m_lines[i]);
        if (name && name->compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype ProfileDocument::sectionEnd(qsizetype headerLine) const {
    qsizetype i = headerLine + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i]))
        ++i;
    return i;
}

qsizetype ProfileDocument::findKey(const QString& key, qsizetype begin, qsizetype end) const {
    for (qsizetype i = begin; i < end; ++i) {
        const std::optional<KeyLine> line = keyLine(m_lines[i]);
        if (line && line->key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype ProfileDocument::valueLine(const QString& section, const QString& key) const {
    const qsizetype header = findSection(section);
    return header < 0 ? -1 : findKey(key, header + 1, sectionEnd(header));
}

QList<ProfileLine> ProfileDocument::lines() const {
    QList<ProfileLine> result;
    result.reserve(m_lines.size());
    QString section;
    for (const QString& text : m_lines) {
        ProfileLine line;
        line.text = text;
        const QStringView trimmed = trimBlanks(text);
        if (const std::optional<QStringView> name = sectionName(text)) {
            line.kind = ProfileLine::Kind::Section;
            section = name->toString();
        } else if (trimmed.startsWith(u'[')) {
            line.kind = ProfileLine::Kind::BrokenSection;
            line.section = trimBlanks(trimmed.sliced(1)).toString();
            result << line;
            continue;
        } else if (const std::optional<KeyLine> key = keyLine(text)) {
            line.kind = ProfileLine::Kind::Key;
            line.key = key->key.toString();
            line.value = key->value.toString();
        } else if (trimmed.startsWith(u';')) {
            line.kind = ProfileLine::Kind::Comment;
        } else if (!trimmed.isEmpty()) {
            line.kind = ProfileLine::Kind::Stray;
        }
        line.section = section;
        result << line;
    }
    return result;
}

std::optional<QString> ProfileDocument::value(const QString& section, const QString& key) const {
    const qsizetype line = valueLine(section, key);
    if (line < 0)
        return std::nullopt;
    return keyLine(m_lines[line])->value.toString();
}

bool ProfileDocument::setValue(const QString& section, const QString& key, const QString& value) {
    const QString trimmedKey = trimBlanks(key).toString();
    if (m_textError != ProfileTextError::None || hasLineBreakOrNul(section) ||
        hasLineBreakOrNul(key) || hasLineBreakOrNul(value) || section.contains(u']') ||
        trimmedKey.isEmpty() || key.contains(u'=') || trimmedKey.startsWith(u';') ||
        trimmedKey.startsWith(u'[') || !readsBack())
        return false;

    const qsizetype header = findSection(section);
    if (header < 0) {
        m_lines << u'[' + section + u']' << trimmedKey + u'=' + value;
        return true;
    }
    const qsizetype end = sectionEnd(header);
    const qsizetype line = findKey(trimmedKey, header + 1, end);
    if (line >= 0) {
        // Keep the key's spelling as the file has it.
        m_lines[line] = keyLine(m_lines[line])->key.toString() + u'=' + value;
        return true;
    }
    // After the section's last non-blank line, so blank lines still part the sections.
    qsizetype insertAt = end;
    while (insertAt > header + 1 && trimBlanks(m_lines[insertAt - 1]).isEmpty())
        --insertAt;
    m_lines.insert(insertAt, trimmedKey + u'=' + value);
    return true;
}

} // namespace kvx
