#include "jetdb/jet_expression_parser.h"

#include "jetdb/jet_function_calls.h"
#include "jetdb/jet_operator_nodes.h"
#include "values/jet_date.h"

#include <utility>

namespace kvx::jetdb {

namespace {

QString asciiLower(QString name) {
    for (QChar& c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return name;
}

} // namespace

QString identifierText(const Token& t, SqlTarget target) {
    if (t.kind != TokenKind::Bracketed || t.unterminated)
        return t.text.toString();
    QString name = t.text.mid(1, t.text.size() - 2).toString();
    if (target == SqlTarget::Server)
        name = asciiLower(name);
    name.replace(u'"', QStringLiteral("\"\""));
    return u'"' + name + u'"';
}

namespace {

SqlNode leaf(const Token& t, QString text, ValueKind kind) {
    return SqlNode{t.lead.toString(), std::move(text), kind, level::kPrimary};
}

// "it's ""x""" in Jet is the text it's "x".
QString singleQuoted(QStringView doubleQuoted) {
    QString inner = doubleQuoted.mid(1, doubleQuoted.size() - 2).toString();
    inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

bool isComparison(const Token& t) {
    if (t.kind != TokenKind::Symbol)
        return false;
    static constexpr QStringView kOps[] = {u"=", u"<>", u"<", u">", u"<=", u">=", u"!=", u"=="};
    for (QStringView op : kOps) {
        if (t.text == op)
            return true;
    }
    return false;
}

bool isOrdering(const Token& t) {
    return t.text == u"<" || t.text == u">" || t.text == u"<=" || t.text == u">=";
}

const Token kEndToken{};

// Beyond this nesting the rest goes on untranslated: a deeper statement is no Jet SQL the
// windows write, and the recursion must not exhaust the stack.
constexpr int kMaxDepth = 200;

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool tooDeep() const { return m_depth > kMaxDepth; }

private:
    int& m_depth;
};

} // namespace

JetExpressionParser::JetExpressionParser(const std::vector<Token>& tokens,
                                         RangeTranslator translateRange, SqlTarget target)
    : m_tokens(tokens), m_translateRange(std::move(translateRange)), m_target(target) {}

const Token& JetExpressionParser::at(size_t p) const {
    return p < m_end && p < m_tokens.size() ? m_tokens[p] : kEndToken;
}

bool JetExpressionParser::startsOperand(size_t p) const {
    const Token& t = at(p);
    switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::Text:
    case TokenKind::DoubleQuoted:
    case TokenKind::Bracketed:
    case TokenKind::Date:
    case TokenKind::Parameter:
        return true;
    case TokenKind::Word:
        switch (t.keyword) {
        case Keyword::None:
        case Keyword::Null:
        case Keyword::True:
        case Keyword::False:
            return true;
        case Keyword::Exists:
        case Keyword::Left:
        case Keyword::Right:
            return at(p + 1).isSymbol(u'(');
        default:
            return false;
        }
    case TokenKind::Symbol: {
        size_t q = p;
        while (at(q).isSymbol(u'-') || at(q).isSymbol(u'+'))
            ++q;
        return at(q).isSymbol(u'(') || (q > p && startsOperand(q));
    }
    case TokenKind::End:
        return false;
    }
    return false;
}

bool JetExpressionParser::startsNotOperand(size_t p) const {
    return at(p).is(Keyword::Not) ? startsNotOperand(p + 1) : startsOperand(p);
}

bool JetExpressionParser::startsExpression(size_t pos, size_t end) {
    const size_t savedEnd = m_end;
    m_end = end;
    const bool starts = startsNotOperand(pos);
    m_end = savedEnd;
    return starts;
}

SqlNode JetExpressionParser::parse(size_t& pos, size_t end) {
    const size_t savedPos = m_pos;
    const size_t savedEnd = m_end;
    m_pos = pos;
    m_end = end;
    SqlNode node = parseOr();
    pos = m_pos;
    m_pos = savedPos;
    m_end = savedEnd;
    return node;
}

size_t JetExpressionParser::closingParen(size_t open, size_t end) const {
    int depth = 0;
    for (size_t p = open; p < end && p < m_tokens.size(); ++p) {
        if (m_tokens[p].isSymbol(u'(')) {
            ++depth;
        } else if (m_tokens[p].isSymbol(u')')) {
            if (--depth == 0)
                return p;
        }
    }
    return end;
}

SqlNode JetExpressionParser::rawRest() {
    SqlNode node{cur().lead.toString(), {}, ValueKind::Unknown, level::kPrimary};
    for (bool first = true; m_pos < m_end && m_pos < m_tokens.size(); ++m_pos, first = false) {
        if (!first)
            appendSql(node.text, m_tokens[m_pos].lead);
        appendSql(node.text, identifierText(m_tokens[m_pos], m_target));
    }
    return node;
}

SqlNode JetExpressionParser::parseOr() {
    const DepthGuard guard(m_depth);
    if (guard.tooDeep())
        return rawRest();
    SqlNode l = parseAnd();
    while (cur().is(Keyword::Or) && startsNotOperand(m_pos + 1)) {
        const Token& op = cur();
        ++m_pos;
        l = binaryNode(l, op, op.text, parseAnd(), level::kOr, ValueKind::Number);
    }
    return l;
}

SqlNode JetExpressionParser::parseAnd() {
    SqlNode l = parseNot();
    while (cur().is(Keyword::And) && startsNotOperand(m_pos + 1)) {
        const Token& op = cur();
        ++m_pos;
        l = binaryNode(l, op, op.text, parseNot(), level::kAnd, ValueKind::Number);
    }
    return l;
}

SqlNode JetExpressionParser::parseNot() {
    const DepthGuard guard(m_depth);
    if (guard.tooDeep())
        return rawRest();
    if (!cur().is(Keyword::Not) || !startsNotOperand(m_pos + 1))
        return parseComparison();
    const Token& op = cur();
    ++m_pos;
    const SqlNode operand = parseNot();
    QString text = op.text.toString();
    appendSql(text, operand.lead);
    appendSql(text, operandText(operand, level::kNot));
    return SqlNode{op.lead.toString(), text, ValueKind::Number, level::kNot};
}

SqlNode JetExpressionParser::parseComparison() {
    SqlNode l = parseConcat();
    while (true) {
        const Token& t = cur();
        if (isComparison(t) && startsOperand(m_pos + 1)) {
            ++m_pos;
            const int lvl = isOrdering(t) ? level::kLess : level::kEqual;
            l = binaryNode(l, t, t.text, parseConcat(), lvl, ValueKind::Number);
            continue;
        }
        size_t p = m_pos;
        const Token* notToken = nullptr;
        if (t.is(Keyword::Is)) {
            ++p;
            if (at(p).is(Keyword::Not))
                notToken = &at(p++);
            if (!at(p).is(Keyword::Null))
                break;
            QString text = operandText(l, level::kEqual);
            for (const Token* part : {&t, notToken, &at(p)}) {
                if (part) {
                    appendSql(text, part->lead);
                    appendSql(text, part->text);
                }
            }
            m_pos = p + 1;
            l = SqlNode{l.lead, text, ValueKind::Number, level::kEqual};
            continue;
        }
        if (t.is(Keyword::Not))
            notToken = &at(p++);
        const Token& op = at(p);
        const bool like = op.is(Keyword::Like) && startsOperand(p + 1);
        const bool in = op.is(Keyword::In) && at(p + 1).isSymbol(u'(');
        const bool between = op.is(Keyword::Between) && startsOperand(p + 1);
        if (!like && !in && !between)
            break;
        QString text = operandText(l, level::kEqual);
        for (const Token* part : {notToken, &op}) {
            if (part) {
                appendSql(text, part->lead);
                appendSql(text, part->text);
            }
        }
        m_pos = p + 1;
        const SqlNode r = in ? parseParenthesised() : parseConcat();
        appendSql(text, r.lead);
        appendSql(text, operandText(r, level::kLess - 1));
        if (between && cur().is(Keyword::And) && startsOperand(m_pos + 1)) {
            const Token& andToken = cur();
            ++m_pos;
            const SqlNode upper = parseConcat();
            appendSql(text, andToken.lead);
            appendSql(text, andToken.text);
            appendSql(text, upper.lead);
            appendSql(text, operandText(upper, level::kLess - 1));
        }
        l = SqlNode{l.lead, text, ValueKind::Number, level::kEqual};
    }
    return l;
}

SqlNode JetExpressionParser::parseConcat() {
    SqlNode l = parseAdditive();
    while (cur().isSymbol(u'&') && startsOperand(m_pos + 1)) {
        ++m_pos;
        l = jetConcat(l, parseAdditive(), m_target);
    }
    return l;
}

SqlNode JetExpressionParser::parseAdditive() {
    SqlNode l = parseMod();
    while ((cur().isSymbol(u'+') || cur().isSymbol(u'-')) && startsOperand(m_pos + 1)) {
        const Token& op = cur();
        ++m_pos;
        const SqlNode r = parseMod();
        l = op.isSymbol(u'+') ? jetPlus(l, op, r) : jetMinus(l, op, r);
    }
    return l;
}

SqlNode JetExpressionParser::parseMod() {
    SqlNode l = parseIntDiv();
    while (cur().is(Keyword::Mod) && startsOperand(m_pos + 1)) {
        ++m_pos;
        l = callNode(QStringLiteral("kvx_mod"), l, parseIntDiv(), ValueKind::Number);
    }
    return l;
}

SqlNode JetExpressionParser::parseIntDiv() {
    SqlNode l = parseMultiply();
    while (cur().isSymbol(u'\\') && startsOperand(m_pos + 1)) {
        ++m_pos;
        l = callNode(QStringLiteral("kvx_intdiv"), l, parseMultiply(), ValueKind::Number);
    }
    return l;
}

SqlNode JetExpressionParser::parseMultiply() {
    SqlNode l = parseUnary();
    while ((cur().isSymbol(u'*') || cur().isSymbol(u'/')) && startsOperand(m_pos + 1)) {
        const Token& op = cur();
        ++m_pos;
        const SqlNode r = parseUnary();
        l = op.isSymbol(u'*') ? binaryNode(l, op, u"*", r, level::kMultiply, ValueKind::Number)
                              : jetDivide(l, op, r, m_target);
    }
    return l;
}

SqlNode JetExpressionParser::parseUnary() {
    const DepthGuard guard(m_depth);
    if (guard.tooDeep())
        return rawRest();
    const Token& op = cur();
    if (!(op.isSymbol(u'-') || op.isSymbol(u'+')) || !startsOperand(m_pos + 1))
        return parsePower();
    ++m_pos;
    const SqlNode operand = parseUnary();
    QString text = op.text.toString();
    appendSql(text, operand.lead);
    appendSql(text, operandText(operand, level::kUnary));
    const ValueKind kind =
        operand.kind == ValueKind::Number ? ValueKind::Number : ValueKind::Unknown;
    return SqlNode{op.lead.toString(), text, kind, level::kUnary};
}

SqlNode JetExpressionParser::parsePower() {
    SqlNode l = parsePrimary();
    while (cur().isSymbol(u'^') && startsOperand(m_pos + 1)) {
        ++m_pos;
        l = callNode(QStringLiteral("kvx_pow"), l, parsePowerOperand(), ValueKind::Number);
    }
    return l;
}

// The exponent may carry its own sign: 2 ^ -1.
SqlNode JetExpressionParser::parsePowerOperand() {
    const DepthGuard guard(m_depth);
    if (guard.tooDeep())
        return rawRest();
    const Token& op = cur();
    if (!(op.isSymbol(u'-') || op.isSymbol(u'+')))
        return parsePrimary();
    ++m_pos;
    const SqlNode operand = parsePowerOperand();
    QString text = op.text.toString();
    appendSql(text, operand.lead);
    appendSql(text, operandText(operand, level::kUnary));
    return SqlNode{op.lead.toString(), text, operand.kind, level::kUnary};
}

SqlNode JetExpressionParser::parsePrimary() {
    const Token& t = cur();
    switch (t.kind) {
    case TokenKind::Number:
        ++m_pos;
        return leaf(t, t.text.toString(), ValueKind::Number);
    case TokenKind::Text:
        ++m_pos;
        return leaf(t, t.text.toString(), t.unterminated ? ValueKind::Unknown : ValueKind::Text);
    case TokenKind::DoubleQuoted:
        ++m_pos;
        if (t.unterminated)
            return leaf(t, t.text.toString(), ValueKind::Unknown);
        return leaf(t, singleQuoted(t.text), ValueKind::Text);
    case TokenKind::Date: {
        ++m_pos;
        const auto date = parseJetDate(t.text.mid(1, t.text.size() - 2));
        if (!date)
            return leaf(t, t.text.toString(), ValueKind::Unknown);
        if (m_target == SqlTarget::Server)
            return leaf(
                t, QStringLiteral("TIMESTAMP '") + date->toString(u"yyyy-MM-dd HH:mm:ss") + u'\'',
                ValueKind::Date);
        return leaf(t, u'\'' + formatStoredDate(*date) + u'\'', ValueKind::Date);
    }
    case TokenKind::Bracketed:
        return parseName();
    case TokenKind::Word:
        switch (t.keyword) {
        case Keyword::True:
            ++m_pos;
            return leaf(t, QStringLiteral("-1"), ValueKind::Number);
        case Keyword::False:
            ++m_pos;
            return leaf(t, QStringLiteral("0"), ValueKind::Number);
        case Keyword::Exists: {
            ++m_pos;
            const SqlNode query = parseParenthesised();
            QString text = t.text.toString();
            appendSql(text, query.lead);
            appendSql(text, query.text);
            return leaf(t, text, ValueKind::Number);
        }
        default:
            return at(m_pos + 1).isSymbol(u'(') ? parseCall() : parseName();
        }
    case TokenKind::Symbol:
        if (t.isSymbol(u'('))
            return parseParenthesised();
        break;
    case TokenKind::Parameter:
    case TokenKind::End:
        break;
    }
    ++m_pos;
    return leaf(t, t.text.toString(), ValueKind::Unknown);
}

SqlNode JetExpressionParser::parseName() {
    const Token& first = cur();
    ++m_pos;
    QString text = identifierText(first, m_target);
    while (at(m_pos).isSymbol(u'.')) {
        const Token& dot = at(m_pos);
        const Token& part = at(m_pos + 1);
        const bool star = part.isSymbol(u'*');
        if (!star && part.kind != TokenKind::Word && part.kind != TokenKind::Bracketed)
            break;
        text += dot.lead;
        text += u'.';
        text += part.lead;
        text += identifierText(part, m_target);
        m_pos += 2;
        if (star)
            break;
    }
    return SqlNode{first.lead.toString(), text, ValueKind::Unknown, level::kPrimary};
}

bool JetExpressionParser::parseList(size_t close, std::vector<SqlNode>& items, QString& text) {
    const size_t savedEnd = m_end;
    m_end = close;
    bool clean = m_pos >= close;
    while (!clean) {
        const Token& t = cur();
        const size_t itemStart = m_pos;
        if (t.isSymbol(u'*') && (at(m_pos + 1).isSymbol(u',') || m_pos + 1 >= close)) {
            items.push_back(leaf(t, QStringLiteral("*"), ValueKind::Unknown));
            ++m_pos;
        } else {
            const bool modifier = t.is(Keyword::Distinct) || t.is(Keyword::All);
            if (modifier)
                ++m_pos;
            if (!startsNotOperand(m_pos)) {
                m_pos = itemStart;
                break;
            }
            SqlNode item = parseOr();
            if (modifier) {
                QString modified = t.text.toString();
                appendSql(modified, item.lead);
                appendSql(modified, item.text);
                item = leaf(t, modified, item.kind);
            }
            items.push_back(std::move(item));
        }
        appendSql(text, items.back().lead);
        appendSql(text, items.back().text);
        if (m_pos >= close) {
            clean = true;
        } else if (cur().isSymbol(u',')) {
            text += cur().lead;
            text += u',';
            ++m_pos;
        } else {
            break;
        }
    }
    m_end = savedEnd;
    if (!clean) {
        // Not a plain list: the rest goes through as statement text.
        appendSql(text, m_translateRange(m_pos, close));
        m_pos = close;
    }
    return clean;
}

SqlNode JetExpressionParser::parseCall() {
    const Token& name = cur();
    const size_t open = m_pos + 1;
    const size_t close = closingParen(open, m_end);
    m_pos = open + 1;
    std::vector<SqlNode> args;
    QString inner;
    const bool clean = parseList(close, args, inner);
    std::optional<SqlNode> mapped;
    if (clean)
        mapped = translateFunctionCall(name.text, args, m_target);
    QString text;
    if (mapped) {
        text = mapped->text;
    } else {
        text = identifierText(name, m_target);
        text += at(open).lead;
        text += u'(';
        appendSql(text, inner);
        if (close < m_end) {
            text += at(close).lead;
            text += u')';
        }
    }
    m_pos = close < m_end ? close + 1 : close;
    return SqlNode{name.lead.toString(), text, mapped ? mapped->kind : ValueKind::Unknown,
                   level::kPrimary};
}

SqlNode JetExpressionParser::parseParenthesised() {
    const Token& open = cur();
    const size_t openPos = m_pos;
    const size_t close = closingParen(openPos, m_end);
    m_pos = openPos + 1;
    std::vector<SqlNode> items;
    QString inner;
    bool clean = false;
    if (cur().is(Keyword::Select))
        inner = m_translateRange(m_pos, close);
    else
        clean = parseList(close, items, inner);
    QString text = QStringLiteral("(");
    appendSql(text, inner);
    if (close < m_end) {
        text += at(close).lead;
        text += u')';
    }
    m_pos = close < m_end ? close + 1 : close;
    const ValueKind kind = clean && items.size() == 1 ? items.front().kind : ValueKind::Unknown;
    return SqlNode{open.lead.toString(), text, kind, level::kPrimary};
}

} // namespace kvx::jetdb
