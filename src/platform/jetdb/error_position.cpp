#include "jetdb/error_position.h"

#include "jetdb/jet_sql_tokenizer.h"

namespace kvx::jetdb {

namespace {

qsizetype startOf(const Token& token, QStringView text) {
    return token.text.data() - text.data();
}

bool sameToken(const Token& a, const Token& b) {
    return a.kind == b.kind && a.text.compare(b.text, Qt::CaseInsensitive) == 0;
}

} // namespace

TokenSpan matchingToken(QStringView rewritten, qsizetype position, QStringView original) {
    if (position < 0)
        return {};
    const std::vector<Token> from = tokenizeJetSql(rewritten);
    // The first token that ends past the position: the one holding it, or the next one when
    // the position lies in blanks.
    size_t at = 0;
    while (from[at].kind != TokenKind::End &&
           startOf(from[at], rewritten) + from[at].text.size() <= position)
        ++at;
    if (from[at].kind == TokenKind::End)
        return {original.size(), 0};
    qsizetype before = 0;
    for (size_t i = 0; i < at; ++i)
        before += sameToken(from[i], from[at]) ? 1 : 0;
    for (const Token& token : tokenizeJetSql(original)) {
        if (token.kind == TokenKind::End || !sameToken(token, from[at]))
            continue;
        if (before-- == 0)
            return {startOf(token, original), token.text.size()};
    }
    return {};
}

qsizetype indexOfCodePoint(QStringView text, qsizetype points) {
    qsizetype i = 0;
    for (; i < text.size() && points > 0; ++i, --points) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return i;
}

} // namespace kvx::jetdb
