// Finds where an error the database reported in a rewritten statement lies in the text it
// was rewritten from. The translator and the dialect conversion keep the tokens in their
// order and change only some of them (letter case, a few names), so the token at the error
// is looked up by its text and by how many equal tokens come before it.
#pragma once

#include <QStringView>

namespace kvx::jetdb {

struct TokenSpan {
    qsizetype start = -1; // -1: not found; the text's length: its end
    qsizetype length = 0;
};

// The token of `original` matching the one at `position` of `rewritten`.
TokenSpan matchingToken(QStringView rewritten, qsizetype position, QStringView original);

// The index in `text` of the code point at 0-based code point position `points` (PostgreSQL
// counts characters so); text.size() when it lies beyond the end.
qsizetype indexOfCodePoint(QStringView text, qsizetype points);

} // namespace kvx::jetdb
