/*
 * Finds the "..." and \x literals of a Format pattern, and sorts a pattern into number, date or
 * either by which placeholders and date letters appear outside those literals. The date and number
 * code share the literal scanner.
 */
#include "jetdb/jet_format.h"

#include "jetdb/jet_format_pattern.h"

#include <algorithm>

namespace kvx::jetdb {

qsizetype formatLiteralAt(QStringView pattern, qsizetype i, QString& literal) {
    if (pattern[i] == u'"') {
        qsizetype close = pattern.indexOf(u'"', i + 1);
        // An unclosed quote runs to the end: for "ab the literal is ab and the return is 3, the
        // pattern size.
        if (close < 0)
            close = pattern.size();
        literal = pattern.mid(i + 1, close - i - 1).toString();
        return std::min(close + 1, pattern.size());
    }
    // A backslash at the very end is no literal, so i comes back and the caller takes it as a
    // plain character.
    if (pattern[i] == u'\\' && i + 1 < pattern.size()) {
        literal = pattern.mid(i + 1, 1).toString();
        return i + 2;
    }
    return i;
}

PatternKind patternKind(QStringView pattern) {
    bool placeholders = false;
    bool dateLetters = false;
    for (qsizetype i = 0; i < pattern.size();) {
        QString literal;
        const qsizetype afterLiteral = formatLiteralAt(pattern, i, literal);
        if (afterLiteral != i) {
            i = afterLiteral;
            continue;
        }
        // Letters are compared in lower case, so "YY" and "yy" both count as date letters.
        const char16_t c = pattern[i++].toLower().unicode();
        placeholders = placeholders || c == u'0' || c == u'#';
        dateLetters = dateLetters || c == u'y' || c == u'm' || c == u'd' || c == u'h' ||
                      c == u'n' || c == u's' || c == u'w' || c == u'q' || c == u'g';
    }
    if (placeholders != dateLetters)
        return placeholders ? PatternKind::Number : PatternKind::Date;
    return PatternKind::Either;
}

} // namespace kvx::jetdb
