// VB's Format patterns, as Jet's format() applies them, for dates and for numbers.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace kvx::jetdb {

enum class PatternKind { Number, Date, Either };

// Number when the pattern has digit placeholders (0 #) and no date or time letters
// (y m d h n s w q g), Date when it has such letters and no placeholders; otherwise the
// value decides.
PatternKind patternKind(QStringView pattern);

// Date tokens: yyyy yy y q m mm mmm mmmm d dd ddd dddd aaa aaaa w ww h hh n nn s ss,
// AM/PM am/pm A/P a/p AMPM, the era g gg ggg e ee; "m"/"mm" right after an hour or
// before a second mean minutes. "..." and \x are literal, every other character too.
QString formatJetDate(const QDateTime& value, QStringView pattern);

// Number patterns: 0 and # digit placeholders, "." decimal point, "," thousands grouping
// (or, right before the point, scaling by 1000), "%", literals; up to three sections
// "positive;negative;zero". Rounds half away from zero on the 15-digit decimal value.
QString formatJetNumber(double value, QStringView pattern);

} // namespace kvx::jetdb
