/*
 * Scans the statement once from left to right: each pass takes the run of blanks as the next
 * token's lead, chooses the token kind from its first character and asks a helper where the token
 * ends. Tokens are views into the input, so the input must outlive the vector. A helper returns -1
 * when a literal or name has no closing character; the loop then flags the token unterminated and
 * stretches it to the end of the text. Words are then looked up in the sorted keyword table.
 */
#include "jetdb/jet_sql_tokenizer.h"

#include <algorithm>
#include <iterator>

namespace kvx::jetdb {

namespace {

// Only these six ASCII blanks count as lead; a non-breaking space lies above 0x7f, so isWordStart
// takes it as a letter.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\f' || u == u'\v';
}

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Anything beyond ASCII counts as a letter: Jet names may be Japanese.
bool isWordStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' || u > 0x7f;
}

// '$' can continue a word but not start one: 'a$b' is one Word, while '$b' at a token start is a
// Parameter.
bool isWordPart(QChar c) {
    return isWordStart(c) || isDigit(c) || c.unicode() == u'$';
}

// Index just past a literal that opened at `from` with `quote`; a doubled quote stays
// inside. Returns -1 when the text ends first.
qsizetype quotedEnd(QStringView s, qsizetype from, char16_t quote) {
    // Scanning starts after the opening quote. For 'it''s' (seven characters) the quote at index 3
    // is followed by another, so both are skipped, and the quote at index 6 gives 7.
    for (qsizetype i = from + 1; i < s.size(); ++i) {
        if (s[i].unicode() != quote)
            continue;
        if (i + 1 < s.size() && s[i + 1].unicode() == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// A #...# date literal: only the characters dates and times are written with, and short.
qsizetype dateEnd(QStringView s, qsizetype from) {
    // The scan stops 40 characters after the '#'; past that, or at any refused character, -1 lets
    // the caller fall through to treating '#' as a one-character Symbol.
    constexpr qsizetype kLongest = 40;
    for (qsizetype i = from + 1; i < s.size() && i - from <= kLongest; ++i) {
        const char16_t u = s[i].unicode();
        // '##' with nothing between is not a date.
        if (u == u'#')
            return i > from + 1 ? i + 1 : -1;
        // No date holds "--": passed on as it stands, it would open an SQL comment.
        if (u == u'-' && i + 1 < s.size() && s[i + 1] == u'-')
            return -1;
        const bool allowed = isDigit(s[i]) || u == u'/' || u == u'-' || u == u':' || u == u' ' ||
                             u == u'.' || u == u'a' || u == u'A' || u == u'p' || u == u'P' ||
                             u == u'm' || u == u'M';
        if (!allowed)
            return -1;
    }
    return -1;
}

// Called at a digit or at a '.' before one. An exponent counts only when digits follow the 'e',
// after an optional sign: '1e3' is one number, but in '1ex' the number is '1' and 'ex' becomes a
// Word.
qsizetype numberEnd(QStringView s, qsizetype i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

qsizetype symbolEnd(QStringView s, qsizetype i) {
    // Only these pairs join; every other character is a one-character Symbol, so '--' gives two
    // '-' tokens.
    static constexpr char16_t pairs[][3] = {u"<>", u"<=", u">=", u"!=", u"==", u"||"};
    if (i + 1 < s.size()) {
        for (const auto& p : pairs) {
            if (s[i].unicode() == p[0] && s[i + 1].unicode() == p[1])
                return i + 2;
        }
    }
    return i + 1;
}

// A binary search with a case-insensitive comparison, so entries must stay sorted in that order;
// 'select' and 'Select' both give Keyword::Select.
Keyword keywordOf(QStringView word) {
    static constexpr struct {
        const char16_t* name;
        Keyword keyword;
    } kWords[] = {
        {u"ADD", Keyword::Add},
        {u"ALL", Keyword::All},
        {u"ALTER", Keyword::Alter},
        {u"AND", Keyword::And},
        {u"AS", Keyword::As},
        {u"ASC", Keyword::Asc},
        {u"BETWEEN", Keyword::Between},
        {u"BY", Keyword::By},
        {u"CASE", Keyword::Case},
        {u"CHECK", Keyword::Check},
        {u"COLLATE", Keyword::Collate},
        {u"COLUMN", Keyword::Column},
        {u"COMP", Keyword::Comp},
        {u"COMPRESSION", Keyword::Compression},
        {u"CONSTRAINT", Keyword::Constraint},
        {u"CREATE", Keyword::Create},
        {u"CROSS", Keyword::Cross},
        {u"DEFAULT", Keyword::Default},
        {u"DELETE", Keyword::Delete},
        {u"DESC", Keyword::Desc},
        {u"DISTINCT", Keyword::Distinct},
        {u"DISTINCTROW", Keyword::DistinctRow},
        {u"DROP", Keyword::Drop},
        {u"ELSE", Keyword::Else},
        {u"END", Keyword::End},
        {u"ESCAPE", Keyword::Escape},
        {u"EXCEPT", Keyword::Except},
        {u"EXISTS", Keyword::Exists},
        {u"FALSE", Keyword::False},
        {u"FOREIGN", Keyword::Foreign},
        {u"FROM", Keyword::From},
        {u"FULL", Keyword::Full},
        {u"GROUP", Keyword::Group},
        {u"HAVING", Keyword::Having},
        {u"IF", Keyword::If},
        {u"IN", Keyword::In},
        {u"INDEX", Keyword::Index},
        {u"INNER", Keyword::Inner},
        {u"INSERT", Keyword::Insert},
        {u"INTERSECT", Keyword::Intersect},
        {u"INTO", Keyword::Into},
        {u"IS", Keyword::Is},
        {u"JOIN", Keyword::Join},
        {u"KEY", Keyword::Key},
        {u"LEFT", Keyword::Left},
        {u"LIKE", Keyword::Like},
        {u"LIMIT", Keyword::Limit},
        {u"MOD", Keyword::Mod},
        {u"NATURAL", Keyword::Natural},
        {u"NOT", Keyword::Not},
        {u"NULL", Keyword::Null},
        {u"OFFSET", Keyword::Offset},
        {u"ON", Keyword::On},
        {u"OR", Keyword::Or},
        {u"ORDER", Keyword::Order},
        {u"OUTER", Keyword::Outer},
        {u"PERCENT", Keyword::Percent},
        {u"PRIMARY", Keyword::Primary},
        {u"REFERENCES", Keyword::References},
        {u"RIGHT", Keyword::Right},
        {u"SELECT", Keyword::Select},
        {u"SET", Keyword::Set},
        {u"TABLE", Keyword::Table},
        {u"TEMP", Keyword::Temp},
        {u"TEMPORARY", Keyword::Temporary},
        {u"THEN", Keyword::Then},
        {u"TOP", Keyword::Top},
        {u"TRUE", Keyword::True},
        {u"UNION", Keyword::Union},
        {u"UNIQUE", Keyword::Unique},
        {u"UPDATE", Keyword::Update},
        {u"USING", Keyword::Using},
        {u"VALUES", Keyword::Values},
        {u"VIEW", Keyword::View},
        {u"WHEN", Keyword::When},
        {u"WHERE", Keyword::Where},
        {u"WITH", Keyword::With},
    };
    // COMPRESSION and DISTINCTROW, the longest entries, have 11 letters; longer words skip the
    // search.
    constexpr qsizetype kLongest = 11;
    if (word.size() > kLongest)
        return Keyword::None;
    const auto* found = std::lower_bound(
        std::begin(kWords), std::end(kWords), word, [](const auto& entry, QStringView w) {
            return QStringView(entry.name).compare(w, Qt::CaseInsensitive) < 0;
        });
    // lower_bound finds only where the word would sort; this equality test rejects a prefix such
    // as 'SEL', which lands on SELECT.
    if (found != std::end(kWords) &&
        QStringView(found->name).compare(word, Qt::CaseInsensitive) == 0)
        return found->keyword;
    return Keyword::None;
}

} // namespace

std::vector<Token> tokenizeJetSql(QStringView s) {
    std::vector<Token> tokens;
    // A guess of one token per four characters plus room for End; it only sizes the first
    // allocation.
    tokens.reserve(size_t(s.size() / 4 + 2));
    qsizetype i = 0;
    while (true) {
        const qsizetype leadStart = i;
        while (i < s.size() && isBlank(s[i]))
            ++i;
        Token t;
        t.lead = s.mid(leadStart, i - leadStart);
        // An empty or all-blank input yields only this End token.
        if (i >= s.size()) {
            tokens.push_back(t);
            return tokens;
        }
        const QChar c = s[i];
        const char16_t u = c.unicode();
        qsizetype end = i + 1;
        if (u == u'\'' || u == u'"') {
            t.kind = u == u'\'' ? TokenKind::Text : TokenKind::DoubleQuoted;
            end = quotedEnd(s, i, u);
        } else if (u == u'[') {
            t.kind = TokenKind::Bracketed;
            end = s.indexOf(u']', i + 1);
            if (end >= 0)
                ++end;
        } else if (u == u'#' && (end = dateEnd(s, i)) > 0) {
            t.kind = TokenKind::Date;
        } else if (isDigit(c) || (u == u'.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            t.kind = TokenKind::Number;
            end = numberEnd(s, i);
        } else if (isWordStart(c) || u == u'`') {
            t.kind = TokenKind::Word;
            if (u == u'`') {
                end = s.indexOf(u'`', i + 1);
                if (end >= 0)
                    ++end;
            } else {
                end = i + 1;
                while (end < s.size() && isWordPart(s[end]))
                    ++end;
            }
        } else if (u == u'?' || ((u == u':' || u == u'@' || u == u'$') && i + 1 < s.size() &&
                                 isWordStart(s[i + 1]))) {
            t.kind = TokenKind::Parameter;
            end = i + 1;
            while (end < s.size() && (u == u'?' ? isDigit(s[end]) : isWordPart(s[end])))
                ++end;
        } else {
            t.kind = TokenKind::Symbol;
            end = symbolEnd(s, i);
        }
        if (end < 0) {
            t.unterminated = true;
            end = s.size();
        }
        t.text = s.mid(i, end - i);
        if (t.kind == TokenKind::Word)
            t.keyword = keywordOf(t.text);
        tokens.push_back(t);
        i = end;
    }
}

} // namespace kvx::jetdb
