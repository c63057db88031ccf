/*
 * Converts Japanese text between full-width and half-width forms. kFullForms gives, by offset from
 * U+FF61, the full-width character for each half-width katakana or symbol. toHalfWidthKatakana
 * turns hiragana into katakana, splits voiced kana by Unicode decomposition, and looks each part
 * up in that table through halfForm. toFullWidth indexes the table directly and rejoins a
 * following voicing mark by composition. Full-width ASCII and ASCII differ by the fixed offset
 * 0xFEE0.
 */
#include "ime/kana_width.h"

namespace kvx {

namespace {

// The full-width forms of U+FF61 .. U+FF9F, in code order.
constexpr char16_t kFullForms[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソ"
    u"タチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
constexpr char16_t kFirstHalf = 0xFF61;
constexpr char16_t kLastHalf = 0xFF9F;
constexpr char16_t kHalfVoiced = 0xFF9E;
constexpr char16_t kHalfSemiVoiced = 0xFF9F;
constexpr char16_t kCombiningVoiced = 0x3099;
constexpr char16_t kCombiningSemiVoiced = 0x309A;
// Keeps the table at exactly one entry per code point of the half-width range; the minus one drops
// the string's terminating null.
static_assert(sizeof(kFullForms) / sizeof(char16_t) - 1 == kLastHalf - kFirstHalf + 1);

// Kana that have no half-width form of their own take the nearest one.
char16_t nearestKatakana(char16_t c) {
    switch (c) {
    case u'ヰ':
        return u'イ';
    case u'ヱ':
        return u'エ';
    case u'ヮ':
        return u'ワ';
    case u'ヵ':
        return u'カ';
    case u'ヶ':
        return u'ケ';
    default:
        return c;
    }
}

// The half-width form of one undecomposed character, or 0 when it has none.
char16_t halfForm(char16_t c) {
    // Decomposition produces these combining marks; they map to the separate half-width marks, so
    // "ガ" ends as "ｶ" followed by "ﾞ".
    if (c == kCombiningVoiced)
        return kHalfVoiced;
    if (c == kCombiningSemiVoiced)
        return kHalfSemiVoiced;
    if (c == 0x3000)
        return u' ';
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFEE0);
    c = nearestKatakana(c);
    // A linear search of the table; the offset found is added back onto U+FF61.
    for (char16_t i = 0; i <= kLastHalf - kFirstHalf; ++i) {
        if (kFullForms[i] == c)
            return char16_t(kFirstHalf + i);
    }
    return 0;
}

bool isHiragana(char16_t c) {
    return c >= 0x3041 && c <= 0x3096;
}
bool isKanaBlock(char16_t c) {
    return c >= 0x3040 && c <= 0x30FF;
}

} // namespace

QString toHalfWidthAscii(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0xFF01 && c <= 0xFF5E)
            out += QChar(char16_t(c - 0xFEE0));
        else if (c == 0x3000)
            out += u' ';
        else
            out += qc;
    }
    return out;
}

QString toHalfWidthKatakana(QStringView text) {
    QString out;
    out.reserve(text.size() * 2);
    for (QChar qc : text) {
        char16_t c = qc.unicode();
        // Adding 0x60 moves a hiragana to its katakana counterpart, for example U+304B to U+30AB.
        if (isHiragana(c))
            c = char16_t(c + 0x60);
        // Only kana are decomposed, so that no other character is changed on the way.
        const QString parts = isKanaBlock(c)
                                  ? QString(QChar(c)).normalized(QString::NormalizationForm_D)
                                  : QString(QChar(c));
        for (QChar part : parts) {
            const char16_t half = halfForm(part.unicode());
            // A part with no half-width form is copied unchanged.
            out += half != 0 ? QChar(half) : part;
        }
    }
    return out;
}

QString toFullWidth(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == kHalfVoiced || c == kHalfSemiVoiced) {
            const QChar mark(c == kHalfVoiced ? kCombiningVoiced : kCombiningSemiVoiced);
            // The mark joins the previous kana only if composition yields a single character: for
            // "ｳ" then "ﾞ", the "ウ" already in out becomes "ヴ". Otherwise the mark is written on
            // its own, in its full-width form from the table.
            if (!out.isEmpty() && isKanaBlock(out.back().unicode())) {
                const QString joined =
                    (QString(out.back()) + mark).normalized(QString::NormalizationForm_C);
                if (joined.size() == 1) {
                    out.back() = joined.front();
                    continue;
                }
            }
            out += QChar(kFullForms[c - kFirstHalf]);
        } else if (c >= kFirstHalf && c <= kLastHalf) {
            out += QChar(kFullForms[c - kFirstHalf]);
        } else if (c == u' ') {
            out += QChar(0x3000);
        } else if (c > 0x20 && c < 0x7F) {
            out += QChar(char16_t(c + 0xFEE0));
        } else {
            out += qc;
        }
    }
    return out;
}

} // namespace kvx
