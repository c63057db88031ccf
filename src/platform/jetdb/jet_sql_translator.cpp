/*
 * Translates one Jet statement by walking its token vector over half-open ranges [begin, end).
 * translate picks the path: CREATE [TEMP] TABLE and ALTER TABLE go to the table translators, which
 * split column definitions and map their types; everything else goes to translateGeneral, which
 * turns SELECT TOP n into a trailing LIMIT, drops DELETE's star and hands expressions to
 * JetExpressionParser. The parser gets a callback into translate, so a token range inside an
 * expression is translated by the same dispatcher. Other tokens are copied with their leads
 * through putToken.
 */
#include "jetdb/jet_sql_translator.h"

#include "jetdb/jet_expression_parser.h"
#include "jetdb/jet_sql_tokenizer.h"

namespace kvx::jetdb {

namespace {

// Words that end a column's type in CREATE TABLE / ALTER TABLE ... ADD.
bool isConstraintWord(Keyword k) {
    // In 'id LONG PRIMARY KEY' the type words stop at PRIMARY, giving LONG; WITH is here so WITH
    // COMPRESSION also ends the type.
    switch (k) {
    case Keyword::Primary:
    case Keyword::Not:
    case Keyword::Null:
    case Keyword::Unique:
    case Keyword::Default:
    case Keyword::Constraint:
    case Keyword::References:
    case Keyword::Check:
    case Keyword::Collate:
    case Keyword::With:
    case Keyword::Foreign:
        return true;
    default:
        return false;
    }
}

// An item starting with one of these, such as CONSTRAINT pk PRIMARY KEY (id), is not a column and
// goes whole through translateGeneral.
bool startsTableConstraint(const Token& t) {
    return t.is(Keyword::Constraint) || t.is(Keyword::Primary) || t.is(Keyword::Unique) ||
           t.is(Keyword::Foreign) || t.is(Keyword::Check);
}

// One word of a declared column type. The type is kept as written, so that the provider
// can read the field's kind back, except where SQLite would not give a text type text
// affinity: MEMO and NOTE become LONGTEXT, STRING and ALPHANUMERIC become TEXT.
QString columnTypeWord(QStringView word, bool& isText) {
    // isText is only ever set, never cleared, so it stays true once any word of a multi-word type
    // is a text word. 'memo' gives LONGTEXT; 'varchar' comes back as written.
    static constexpr QStringView kTextTypes[] = {
        u"CHAR",     u"VARCHAR", u"TEXT", u"NCHAR",     u"NVARCHAR", u"LONGTEXT",
        u"LONGCHAR", u"NTEXT",   u"CLOB", u"CHARACTER", u"VARYING",  u"NATIONAL",
    };
    for (QStringView name : kTextTypes) {
        if (word.compare(name, Qt::CaseInsensitive) == 0) {
            isText = true;
            return word.toString();
        }
    }
    if (word.compare(u"MEMO", Qt::CaseInsensitive) == 0 ||
        word.compare(u"NOTE", Qt::CaseInsensitive) == 0) {
        isText = true;
        return QStringLiteral("LONGTEXT");
    }
    if (word.compare(u"STRING", Qt::CaseInsensitive) == 0 ||
        word.compare(u"ALPHANUMERIC", Qt::CaseInsensitive) == 0) {
        isText = true;
        return QStringLiteral("TEXT");
    }
    return word.toString();
}

// A column type on the server: every text type is citext (texts compare without regard to
// letter case, as in Jet), money exact, dates to the second, Jet's Yes/No an integer (True
// is -1). Sizes of texts are not kept. Empty when the word is not a Jet type name.
QString serverColumnType(QStringView word, bool& isText, bool& keepsSize) {
    keepsSize = false;
    bool text = false;
    // Called only for its isText answer; the returned text is dropped.
    columnTypeWord(word, text);
    if (text) {
        isText = true;
        return QStringLiteral("citext");
    }
    static const struct {
        const char16_t* jet;
        const char16_t* server;
    } kTypes[] = {
        {u"LONG", u"integer"},
        {u"INT", u"integer"},
        {u"INTEGER", u"integer"},
        {u"COUNTER", u"serial"},
        {u"AUTOINCREMENT", u"serial"},
        {u"SHORT", u"smallint"},
        {u"SMALLINT", u"smallint"},
        {u"BYTE", u"smallint"},
        {u"TINYINT", u"smallint"},
        {u"BIGINT", u"bigint"},
        {u"CURRENCY", u"numeric(19,4)"},
        {u"MONEY", u"numeric(19,4)"},
        {u"NUMBER", u"double precision"},
        {u"DOUBLE", u"double precision"},
        {u"FLOAT", u"double precision"},
        {u"SINGLE", u"real"},
        {u"REAL", u"real"},
        {u"DATE", u"timestamp(0)"},
        {u"DATETIME", u"timestamp(0)"},
        {u"TIME", u"timestamp(0)"},
        {u"TIMESTAMP", u"timestamp(0)"},
        {u"BIT", u"smallint"},
        {u"YESNO", u"smallint"},
        {u"LOGICAL", u"smallint"},
        {u"BOOLEAN", u"smallint"},
        {u"BINARY", u"bytea"},
        {u"VARBINARY", u"bytea"},
        {u"LONGBINARY", u"bytea"},
        {u"BLOB", u"bytea"},
        {u"GUID", u"uuid"},
    };
    for (const auto& type : kTypes) {
        if (word.compare(QStringView(type.jet), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(type.server);
    }
    // DECIMAL and NUMERIC become 'numeric' with keepsSize set; a word in neither list gives an
    // empty string.
    keepsSize = word.compare(u"DECIMAL", Qt::CaseInsensitive) == 0 ||
                word.compare(u"NUMERIC", Qt::CaseInsensitive) == 0;
    return keepsSize ? QStringLiteral("numeric") : QString();
}

class StatementTranslator {
public:
    // m_parser takes m_tokens, so m_tokens must stay declared before it, members being built in
    // declaration order; m_target is not yet set then, which is why the parser gets target from
    // the argument.
    StatementTranslator(QStringView sql, SqlTarget target)
        : m_tokens(tokenizeJetSql(sql)),
          m_parser(
              m_tokens, [this](size_t begin, size_t end) { return translate(begin, end); }, target),
          m_target(target) {}

    // end begins at the End token. In 'SELECT TOP 5 a FROM T;' the ';' and then the End token,
    // with its trailing blanks, are copied after ' LIMIT 5'.
    QString run() {
        // Trailing semicolons stay last, after anything appended to the statement.
        size_t end = m_tokens.size() - 1;
        while (end > 0 && m_tokens[end - 1].isSymbol(u';'))
            --end;
        QString out = translate(0, end);
        for (size_t p = end; p < m_tokens.size(); ++p)
            putToken(out, m_tokens[p]);
        return out;
    }

private:
    QString translate(size_t begin, size_t end);
    QString translateGeneral(size_t begin, size_t end);
    QString translateCreateTable(size_t begin, size_t end);
    QString translateAlterTable(size_t begin, size_t end);
    QString translateColumn(size_t begin, size_t end);
    size_t skipDeleteStar(size_t p, size_t end) const;
    bool containsUnion(size_t begin, size_t end) const;

    // Past the range this returns a default Token, kind End and keyword None, so look-ahead like
    // at(p + 3, end) needs no bounds check.
    const Token& at(size_t p, size_t end) const {
        static const Token kEnd{};
        return p < end ? m_tokens[p] : kEnd;
    }

    // Each piece goes through appendSql, so a copied '-' after text ending in '-' gets a space
    // rather than forming '--'.
    void putToken(QString& out, const Token& t) const {
        appendSql(out, t.lead);
        appendSql(out, identifierText(t, m_target));
    }
    QString translateServerColumn(size_t begin, size_t end);

    std::vector<Token> m_tokens;
    JetExpressionParser m_parser;
    SqlTarget m_target;
};

// CREATE INDEX, CREATE VIEW and every other statement go to translateGeneral.
QString StatementTranslator::translate(size_t begin, size_t end) {
    if (begin < end && m_tokens[begin].is(Keyword::Create)) {
        size_t p = begin + 1;
        if (at(p, end).is(Keyword::Temp) || at(p, end).is(Keyword::Temporary))
            ++p;
        if (at(p, end).is(Keyword::Table))
            return translateCreateTable(begin, end);
    }
    if (begin < end && m_tokens[begin].is(Keyword::Alter) && at(begin + 1, end).is(Keyword::Table))
        return translateAlterTable(begin, end);
    return translateGeneral(begin, end);
}

QString StatementTranslator::translateGeneral(size_t begin, size_t end) {
    QString out;
    QString limit;
    size_t p = begin;
    while (p < end) {
        const Token& t = m_tokens[p];
        if (t.is(Keyword::Delete)) {
            putToken(out, t);
            p = skipDeleteStar(p + 1, end);
            continue;
        }
        if (t.is(Keyword::Select)) {
            putToken(out, t);
            ++p;
            while (at(p, end).is(Keyword::Distinct) || at(p, end).is(Keyword::All))
                putToken(out, m_tokens[p++]);
            // TOP n becomes LIMIT n; with UNION the limit would cover every part, so not there.
            if (at(p, end).is(Keyword::Top) && at(p + 1, end).kind == TokenKind::Number &&
                !at(p + 2, end).is(Keyword::Percent) && limit.isEmpty() &&
                !containsUnion(begin, end)) {
                // TOP and its number are dropped with their leads, so 'SELECT TOP 5 a FROM T'
                // loses ' TOP 5' and gains ' LIMIT 5' at the end. TOP 10 PERCENT, or TOP before a
                // non-number, is not turned into a limit.
                limit = at(p + 1, end).text.toString();
                p += 2;
            }
            continue;
        }
        // parse must move p past what it read: the loop continues without advancing p.
        if (m_parser.startsExpression(p, end)) {
            const SqlNode node = m_parser.parse(p, end);
            appendSql(out, node.lead);
            appendSql(out, node.text);
            continue;
        }
        putToken(out, t);
        ++p;
    }
    // The LIMIT ends the range, after any ORDER BY: 'SELECT TOP 3 a FROM T ORDER BY a' ends in
    // 'ORDER BY a LIMIT 3'.
    if (!limit.isEmpty())
        out += QStringLiteral(" LIMIT ") + limit;
    return out;
}

// Jet's DELETE * FROM T and DELETE T.* FROM T are SQLite's DELETE FROM T.
size_t StatementTranslator::skipDeleteStar(size_t p, size_t end) const {
    // Returns where copying resumes: FROM after 'DELETE *', FROM after 'DELETE T.*', else p
    // unchanged, as for 'DELETE FROM T'. Skipped leads go, and FROM's own lead supplies the space.
    if (at(p, end).isSymbol(u'*') && at(p + 1, end).is(Keyword::From))
        return p + 1;
    const Token& name = at(p, end);
    if ((name.kind == TokenKind::Word || name.kind == TokenKind::Bracketed) &&
        at(p + 1, end).isSymbol(u'.') && at(p + 2, end).isSymbol(u'*') &&
        at(p + 3, end).is(Keyword::From))
        return p + 3;
    return p;
}

bool StatementTranslator::containsUnion(size_t begin, size_t end) const {
    // Parentheses are counted so a UNION inside a subquery does not stop TOP from becoming LIMIT
    // in the outer SELECT.
    int depth = 0;
    for (size_t p = begin; p < end; ++p) {
        if (m_tokens[p].isSymbol(u'('))
            ++depth;
        else if (m_tokens[p].isSymbol(u')'))
            --depth;
        else if (depth == 0 && m_tokens[p].is(Keyword::Union))
            return true;
    }
    return false;
}

QString StatementTranslator::translateCreateTable(size_t begin, size_t end) {
    QString out;
    size_t p = begin;
    while (p < end && !m_tokens[p].isSymbol(u'('))
        putToken(out, m_tokens[p++]);
    if (p >= end)
        return out;
    const size_t close = m_parser.closingParen(p, end);
    putToken(out, m_tokens[p++]);
    // depth keeps commas inside a type's own parentheses from splitting items: in '(a
    // DECIMAL(10,2), b TEXT)' the items are 'a DECIMAL(10,2)' and 'b TEXT'.
    int depth = 0;
    size_t itemStart = p;
    for (; p < close; ++p) {
        const Token& t = m_tokens[p];
        if (t.isSymbol(u'(')) {
            ++depth;
        } else if (t.isSymbol(u')')) {
            --depth;
        } else if (depth == 0 && t.isSymbol(u',')) {
            appendSql(out, translateColumn(itemStart, p));
            putToken(out, t);
            itemStart = p + 1;
        }
    }
    appendSql(out, translateColumn(itemStart, close));
    // Only a closing parenthesis inside the range is copied, and what follows it goes through
    // translateGeneral.
    if (close < end) {
        putToken(out, m_tokens[close]);
        appendSql(out, translateGeneral(close + 1, end));
    }
    return out;
}

QString StatementTranslator::translateAlterTable(size_t begin, size_t end) {
    QString out;
    size_t p = begin;
    for (int i = 0; i < 3 && p < end; ++i) // ALTER TABLE name
        putToken(out, m_tokens[p++]);
    // Only ADD [COLUMN] gets a column definition; other forms are translated generally, and ADD
    // CONSTRAINT reaches translateGeneral through translateColumn's constraint test.
    if (!at(p, end).is(Keyword::Add)) {
        appendSql(out, translateGeneral(p, end));
        return out;
    }
    putToken(out, m_tokens[p++]);
    if (at(p, end).is(Keyword::Column))
        putToken(out, m_tokens[p++]);
    appendSql(out, translateColumn(p, end));
    return out;
}

// One column definition: the type as declared (text types made case-blind), then the
// constraints. A primary key column refuses Null, as in Jet.
QString StatementTranslator::translateColumn(size_t begin, size_t end) {
    const Token& name = at(begin, end);
    // name comes from at, so an empty range yields the End token before the begin >= end test.
    if (begin >= end || startsTableConstraint(name) ||
        (name.kind != TokenKind::Word && name.kind != TokenKind::Bracketed &&
         name.kind != TokenKind::DoubleQuoted))
        return translateGeneral(begin, end);
    if (m_target == SqlTarget::Server)
        return translateServerColumn(begin, end);
    QString out;
    putToken(out, name);
    size_t p = begin + 1;
    bool isText = false;
    QString type;
    // Type words run until a non-word or a constraint word, each keeping its lead: in 'notes MEMO
    // NOT NULL' the type is ' LONGTEXT'.
    for (; p < end && m_tokens[p].kind == TokenKind::Word && !isConstraintWord(m_tokens[p].keyword);
         ++p) {
        type += m_tokens[p].lead;
        type += columnTypeWord(m_tokens[p].text, isText);
    }
    if (type.isEmpty()) {
        appendSql(out, translateGeneral(p, end));
        return out;
    }
    out += type;
    if (at(p, end).isSymbol(u'(')) {
        const size_t close = m_parser.closingParen(p, end);
        for (; p < end && p <= close; ++p)
            putToken(out, m_tokens[p]);
    }
    bool collate = false;
    bool primary = false;
    bool notNull = false;
    // These flags scan the whole rest of the definition, so 'PRIMARY KEY NOT NULL' and 'NOT NULL
    // PRIMARY KEY' both count as already refusing Null.
    for (size_t q = p; q < end; ++q) {
        collate = collate || m_tokens[q].is(Keyword::Collate);
        primary = primary || m_tokens[q].is(Keyword::Primary);
        notNull = notNull || (m_tokens[q].is(Keyword::Not) && at(q + 1, end).is(Keyword::Null));
    }
    // The collation follows type and size, before the constraints: 'name TEXT(50) NOT NULL'
    // becomes 'name TEXT(50) COLLATE NOCASE NOT NULL'; an explicit COLLATE wins.
    if (isText && !collate)
        out += QStringLiteral(" COLLATE NOCASE");
    // Jet's WITH COMPRESSION (WITH COMP) has no meaning here.
    size_t segment = p;
    // The two words are dropped and the pieces around them translated apart: 'TEXT(50) WITH COMP
    // NOT NULL' keeps ' NOT NULL' and loses ' WITH COMP'.
    for (size_t q = p; q < end; ++q) {
        if (m_tokens[q].is(Keyword::With) &&
            (at(q + 1, end).is(Keyword::Compression) || at(q + 1, end).is(Keyword::Comp))) {
            appendSql(out, translateGeneral(segment, q));
            segment = q + 2;
        }
    }
    if (segment < end)
        appendSql(out, translateGeneral(segment, end));
    if (primary && !notNull)
        out += QStringLiteral(" NOT NULL");
    return out;
}

// A column definition for the server: the Jet type becomes its server type (text sizes
// dropped), Jet's WITH COMPRESSION is left out, the constraints stay.
QString StatementTranslator::translateServerColumn(size_t begin, size_t end) {
    QString out;
    // Reached only from translateColumn, which has checked that the range is non-empty and starts
    // with a name.
    putToken(out, m_tokens[begin]);
    size_t p = begin + 1;
    bool isText = false;
    bool keepsSize = false;
    QString type;
    for (; p < end && m_tokens[p].kind == TokenKind::Word && !isConstraintWord(m_tokens[p].keyword);
         ++p) {
        const QString mapped = serverColumnType(m_tokens[p].text, isText, keepsSize);
        // "NATIONAL CHARACTER VARYING" and the like: one server type for all the words.
        if (!type.isEmpty() && isText)
            continue;
        type += m_tokens[p].lead;
        type += mapped.isEmpty() ? m_tokens[p].text.toString() : mapped;
    }
    if (type.isEmpty()) {
        appendSql(out, translateGeneral(p, end));
        return out;
    }
    out += type;
    // A text type's size is dropped, citext having none; other sizes are copied, so DECIMAL(10,2)
    // becomes numeric(10,2).
    if (at(p, end).isSymbol(u'(')) {
        const size_t close = m_parser.closingParen(p, end);
        for (; p < end && p <= close; ++p) {
            if (!isText)
                putToken(out, m_tokens[p]);
        }
    }
    // No COLLATE or NOT NULL is added here: citext compares without case, and a server primary key
    // already refuses Null.
    size_t segment = p;
    for (size_t q = p; q < end; ++q) {
        if (m_tokens[q].is(Keyword::With) &&
            (at(q + 1, end).is(Keyword::Compression) || at(q + 1, end).is(Keyword::Comp))) {
            appendSql(out, translateGeneral(segment, q));
            segment = q + 2;
        }
    }
    if (segment < end)
        appendSql(out, translateGeneral(segment, end));
    return out;
}

} // namespace

QString translateJetSql(const QString& jetSql, SqlTarget target) {
    return StatementTranslator(jetSql, target).run();
}

} // namespace kvx::jetdb
