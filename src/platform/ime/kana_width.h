// Width conversion of Japanese text, as the Windows code-page calls see it: readings come in
// half-width katakana, the guest's kana field holds full-width text.
#pragma once

#include <QString>
#include <QStringView>

namespace kvx {

// Hiragana becomes katakana; full-width katakana, Latin letters, digits, symbols and the
// ideographic space become their half-width forms. A voiced or semi-voiced kana splits into
// its base and a separate mark ("ガ" → "ｶﾞ"). Characters without a half-width form stay.
QString toHalfWidthKatakana(QStringView text);

// Full-width Latin letters, digits, symbols and the ideographic space become ASCII; all else
// stays. What a half-width field keeps when the input method was left on while typing it.
QString toHalfWidthAscii(QStringView text);

// Half-width katakana, ASCII and the space become full width; a half-width voicing mark
// joins the kana before it where a combined form exists ("ｶﾞ" → "ガ", "ｳﾞ" → "ヴ").
QString toFullWidth(QStringView text);

} // namespace kvx
