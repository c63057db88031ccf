#include "values/line_text.h"

namespace kvx {

namespace {

bool needsEscape(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == u'\\' || c == 0x2028 || c == 0x2029;
}

void appendEscaped(QString& out, char16_t c) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    switch (c) {
    case u'\\':
        out += QStringLiteral("\\\\");
        return;
    case u'\t':
        out += QStringLiteral("\\t");
        return;
    case u'\n':
        out += QStringLiteral("\\n");
        return;
    case u'\r':
        out += QStringLiteral("\\r");
        return;
    case 0:
        out += QStringLiteral("\\0");
        return;
    default:
        break;
    }
    if (c > 0xff) {
        out += QStringLiteral("\\u") + QString::number(c, 16);
        return;
    }
    out += u'\\';
    out += u'x';
    out += QChar(kHex[c >> 4]);
    out += QChar(kHex[c & 0xf]);
}

} // namespace

QString escapedForLine(QStringView text) {
    qsizetype first = 0;
    while (first < text.size() && !needsEscape(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text.toString();
    QString out;
    out.reserve(text.size() + 8);
    out += text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (needsEscape(c))
            appendEscaped(out, c);
        else
            out += QChar(c);
    }
    return out;
}

QString tabSeparatedLine(const QStringList& fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u'\t';
        line += escapedForLine(fields[i]);
    }
    line += u'\n';
    return line;
}

} // namespace kvx
