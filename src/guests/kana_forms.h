// The forms one reading may be stored in: full-width katakana (as the guest window captures
// it), hiragana and half-width katakana (as older data and other programs hold it). A search
// by reading looks for each, so ﾐﾔ, みや and ミヤ find one another.
#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

// The text in full-width katakana, hiragana and half-width katakana, without repeats (a text
// without kana gives itself alone). Characters other than kana are kept as they are.
QStringList KanaForms(const QString& text);

} // namespace kvx
