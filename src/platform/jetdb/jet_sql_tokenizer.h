// Splits one Jet SQL statement into tokens that keep their exact source text, so that
// whatever the translator does not rewrite goes out byte for byte. Never fails: an
// unterminated literal becomes one token reaching to the end of the text.
#pragma once

#include <QStringView>
#include <vector>

namespace kvx::jetdb {

// The words the translator treats specially; every other word is Keyword::None.
enum class Keyword {
    None,
    Add,
    All,
    Alter,
    And,
    As,
    Asc,
    Between,
    By,
    Case,
    Check,
    Collate,
    Column,
    Comp,
    Compression,
    Constraint,
    Create,
    Cross,
    Default,
    Delete,
    Desc,
    Distinct,
    DistinctRow,
    Drop,
    Else,
    End,
    Escape,
    Except,
    Exists,
    False,
    Foreign,
    From,
    Full,
    Group,
    Having,
    If,
    In,
    Index,
    Inner,
    Insert,
    Intersect,
    Into,
    Is,
    Join,
    Key,
    Left,
    Like,
    Limit,
    Mod,
    Natural,
    Not,
    Null,
    Offset,
    On,
    Or,
    Order,
    Outer,
    Percent,
    Primary,
    References,
    Right,
    Select,
    Set,
    Table,
    Temp,
    Temporary,
    Then,
    Top,
    True,
    Union,
    Unique,
    Update,
    Using,
    Values,
    View,
    When,
    Where,
    With,
};

enum class TokenKind {
    Word,         // identifier or keyword
    Number,       // 12, 1.5, .5, 1e3
    Text,         // '...' (with '' inside)
    DoubleQuoted, // "..." — a text literal in Jet
    Bracketed,    // [name]
    Date,         // #...#
    Parameter,    // ?, ?1, :name, @name, $name
    Symbol,       // operators, punctuation and any other single character
    End,          // after the last token; its lead is the trailing white space
};

struct Token {
    TokenKind kind = TokenKind::End;
    QStringView text;
    QStringView lead;                // the white space before the token
    Keyword keyword = Keyword::None; // for words
    bool unterminated = false;

    bool isSymbol(char16_t c) const {
        return kind == TokenKind::Symbol && text.size() == 1 && text.front() == c;
    }
    bool isSymbol(QStringView s) const { return kind == TokenKind::Symbol && text == s; }
    bool is(Keyword k) const { return keyword == k && kind == TokenKind::Word; }
};

// The last token is always an End token.
std::vector<Token> tokenizeJetSql(QStringView sql);

} // namespace kvx::jetdb
