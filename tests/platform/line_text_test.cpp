// The escaping of the text views: every control character becomes visible, nothing else
// changes, and the escaped text can be read back to the stored one.
#include "values/line_text.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// Reads an escaped text back, as a script reading the views would.
QString unescaped(QStringView text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar kind = text[++i];
        if (kind == u'x' || kind == u'u') {
            const qsizetype digits = kind == u'x' ? 2 : 4;
            out += QChar(text.mid(i + 1, digits).toUShort(nullptr, 16));
            i += digits;
            continue;
        }
        const char16_t plain[] = {u'\\', u'\\', u't', u'\t', u'n', u'\n', u'r', u'\r', u'0', 0};
        for (size_t k = 0; k < std::size(plain); k += 2) {
            if (kind == plain[k])
                out += QChar(plain[k + 1]);
        }
    }
    return out;
}

TEST(LineText, ControlsAreEscapedReversibly) {
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        {u"山田 太郎　様"_qs, u"山田 太郎　様"_qs},
        {QString(), QString()},
        {QString::fromUtf16(u"a\0b", 3), u"a\\0b"_qs},
        {u"a\tb\nc\rd\\e"_qs, u"a\\tb\\nc\\rd\\\\e"_qs},
        {u"\x01\x1f\x7f"_qs, u"\\x01\\x1F\\x7F"_qs},
        {u"next\u0085line"_qs, u"next\\x85line"_qs},
        {u"a\u2028b\u2029c"_qs, u"a\\u2028b\\u2029c"_qs},
        {u"😀\\x41"_qs, u"😀\\\\x41"_qs},
    };
    for (const auto& c : cases) {
        const QString shown = escapedForLine(c.stored);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(unescaped(shown), c.stored) << shown.toStdString();
    }
}

TEST(LineText, FieldsJoinIntoOneLine) {
    EXPECT_EQ(tabSeparatedLine({u"A1"_qs, u"x\ty"_qs, QString()}), u"A1\tx\\ty\t\n"_qs);
    EXPECT_EQ(tabSeparatedLine({}), u"\n"_qs);
}

} // namespace
} // namespace kvx
