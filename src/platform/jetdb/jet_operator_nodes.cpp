#include "jetdb/jet_operator_nodes.h"

namespace kvx::jetdb {

namespace {

bool bothAre(const SqlNode& l, const SqlNode& r, ValueKind kind) {
    return l.kind == kind && r.kind == kind;
}

} // namespace

SqlNode binaryNode(const SqlNode& l, const Token& op, QStringView opText, const SqlNode& r, int lvl,
                   ValueKind kind) {
    QString text = operandText(l, lvl);
    appendSql(text, op.lead);
    appendSql(text, opText);
    appendSql(text, r.lead);
    appendSql(text, operandText(r, lvl - 1));
    return SqlNode{l.lead, text, kind, lvl};
}

SqlNode callNode(const QString& name, const SqlNode& l, const SqlNode& r, ValueKind kind) {
    return SqlNode{l.lead, name + u'(' + l.text + QStringLiteral(", ") + r.text + u')', kind,
                   level::kPrimary};
}

// Jet's "+": addition of numbers, concatenation of texts, a date moved by days.
SqlNode jetPlus(const SqlNode& l, const Token& op, const SqlNode& r) {
    if (bothAre(l, r, ValueKind::Number))
        return binaryNode(l, op, u"+", r, level::kAdd, ValueKind::Number);
    if (bothAre(l, r, ValueKind::Text))
        return binaryNode(l, op, u"||", r, level::kConcat, ValueKind::Text);
    const bool dateAndNumber = (l.kind == ValueKind::Date && r.kind == ValueKind::Number) ||
                               (l.kind == ValueKind::Number && r.kind == ValueKind::Date);
    return callNode(QStringLiteral("kvx_add"), l, r,
                    dateAndNumber ? ValueKind::Date : ValueKind::Unknown);
}

// Jet's "-": numbers subtract; a date minus days is a date, a date minus a date is days.
SqlNode jetMinus(const SqlNode& l, const Token& op, const SqlNode& r) {
    if (bothAre(l, r, ValueKind::Number))
        return binaryNode(l, op, u"-", r, level::kAdd, ValueKind::Number);
    ValueKind kind = ValueKind::Unknown;
    if (l.kind == ValueKind::Date && r.kind == ValueKind::Number)
        kind = ValueKind::Date;
    else if (bothAre(l, r, ValueKind::Date))
        kind = ValueKind::Number;
    return callNode(QStringLiteral("kvx_sub"), l, r, kind);
}

// Jet's "/" always divides as floating point; SQLite's truncates two integers.
SqlNode jetDivide(const SqlNode& l, const Token& op, const SqlNode& r, SqlTarget target) {
    QString text = QStringLiteral("CAST(") + l.text +
                   (target == SqlTarget::Server ? QStringLiteral(" AS double precision)")
                                                : QStringLiteral(" AS REAL)"));
    appendSql(text, op.lead);
    appendSql(text, u"/");
    appendSql(text, r.lead);
    appendSql(text, operandText(r, level::kMultiply - 1));
    return SqlNode{l.lead, text, ValueKind::Number, level::kMultiply};
}

// The server's kvx_concat takes texts, so each side is first written as Jet writes it.
SqlNode jetConcat(const SqlNode& l, const SqlNode& r, SqlTarget target) {
    if (target == SqlTarget::Sqlite)
        return callNode(QStringLiteral("kvx_concat"), l, r, ValueKind::Text);
    return SqlNode{l.lead,
                   QStringLiteral("kvx_concat(kvx_text(") + l.text +
                       QStringLiteral("), kvx_text(") + r.text + QStringLiteral("))"),
                   ValueKind::Text, level::kPrimary};
}

} // namespace kvx::jetdb
