#include "guests/kana_forms.h"

namespace kvx {

namespace {

// Full-width katakana and the half-width form of each, position for position.
const QString kFull = QStringLiteral(
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン\u3099\u309A");
const QString kHalf =
    QStringLiteral("｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ");

bool isHiragana(char16_t c) {
    return c >= 0x3041 && c <= 0x3096;
}

bool isKatakana(char16_t c) {
    return c >= 0x30A1 && c <= 0x30F6;
}

// Half-width katakana joined with their sound marks, hiragana as katakana.
QString fullKatakana(const QString& text) {
    QString result;
    // Only the half-width katakana block goes through the compatibility form: other
    // characters (letters, digits) stay as typed.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF61 && u <= 0xFF9F)
            result += QString(c).normalized(QString::NormalizationForm_KC);
        else
            result += c;
    }
    result = result.normalized(QString::NormalizationForm_C);
    for (QChar& c : result) {
        if (isHiragana(c.unicode()))
            c = QChar(c.unicode() + 0x60);
    }
    return result;
}

QString hiragana(const QString& katakana) {
    QString result = katakana;
    for (QChar& c : result) {
        if (isKatakana(c.unicode()))
            c = QChar(c.unicode() - 0x60);
    }
    return result;
}

QString halfWidth(const QString& katakana) {
    QString result;
    for (const QChar c : katakana.normalized(QString::NormalizationForm_D)) {
        const qsizetype at = kFull.indexOf(c);
        result += at >= 0 ? kHalf.at(at) : c;
    }
    return result;
}

} // namespace

QStringList KanaForms(const QString& text) {
    const QString full = fullKatakana(text);
    QStringList forms = {full, hiragana(full), halfWidth(full)};
    forms.removeDuplicates();
    return forms;
}

} // namespace kvx
