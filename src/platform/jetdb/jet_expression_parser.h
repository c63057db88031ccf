// Parses one Jet expression from a token list and writes it as SQLite SQL, by Jet's operator
// precedence: ^, unary -, * /, \, Mod, + -, &, comparisons, Not, And, Or. `+` becomes SQLite
// `+` when both sides are numbers by their text, `||` when both are texts, otherwise a call
// of kvx_add that decides on the values. The parser stops at the first token that cannot
// continue the expression and leaves it to the caller, so it never fails.
#pragma once

#include "jetdb/jet_sql_node.h"
#include "jetdb/jet_sql_tokenizer.h"

#include <functional>
#include <vector>

namespace kvx::jetdb {

// A name as SQLite reads it: [name] becomes "name"; other tokens keep their text. The server
// folds unquoted names to lower case, so there [Name] becomes "name".
QString identifierText(const Token& t, SqlTarget target = SqlTarget::Sqlite);

class JetExpressionParser {
public:
    // Translates the tokens [begin, end) as statement text (subqueries, odd lists).
    using RangeTranslator = std::function<QString(size_t begin, size_t end)>;

    JetExpressionParser(const std::vector<Token>& tokens, RangeTranslator translateRange,
                        SqlTarget target = SqlTarget::Sqlite);

    // Whether an expression can start at `pos` (before `end`).
    bool startsExpression(size_t pos, size_t end);

    // Parses from `pos`, which must start an expression, and moves `pos` past it.
    SqlNode parse(size_t& pos, size_t end);

    // Index of the ")" that closes the "(" at `open`, or `end` when there is none.
    size_t closingParen(size_t open, size_t end) const;

private:
    const Token& at(size_t p) const;
    const Token& cur() const { return at(m_pos); }
    bool startsOperand(size_t p) const;
    bool startsNotOperand(size_t p) const;

    SqlNode parseOr();
    SqlNode parseAnd();
    SqlNode parseNot();
    SqlNode parseComparison();
    SqlNode parseConcat();
    SqlNode parseAdditive();
    SqlNode parseMod();
    SqlNode parseIntDiv();
    SqlNode parseMultiply();
    SqlNode parseUnary();
    SqlNode parsePower();
    SqlNode parsePowerOperand();
    SqlNode parsePrimary();
    SqlNode parseName();
    SqlNode parseCall();
    SqlNode parseParenthesised();
    // Parses "expr, expr, ..." up to `close` into `items` and returns true when the list is
    // nothing else; `text` is the translated inside either way.
    bool parseList(size_t close, std::vector<SqlNode>& items, QString& text);
    // The tokens up to the end, as written.
    SqlNode rawRest();

    const std::vector<Token>& m_tokens;
    RangeTranslator m_translateRange;
    SqlTarget m_target;
    size_t m_pos = 0;
    size_t m_end = 0;
    int m_depth = 0;
};

} // namespace kvx::jetdb
