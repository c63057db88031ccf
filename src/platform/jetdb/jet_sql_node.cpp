/*
 * Joins SQL pieces so that two never fuse into a comment opener, and wraps an operand in
 * parentheses when its level number exceeds the loosest allowed.
 */
#include "jetdb/jet_sql_node.h"

namespace kvx::jetdb {

void appendSql(QString& out, QStringView piece) {
    if (piece.isEmpty())
        return;
    if (!out.isEmpty()) {
        const QChar last = out.back();
        const QChar first = piece.front();
        if ((last == u'-' && first == u'-') || (last == u'/' && first == u'*'))
            out += u' ';
    }
    out += piece;
}

QString operandText(const SqlNode& node, int loosest) {
    return node.level > loosest ? u'(' + node.text + u')' : node.text;
}

} // namespace kvx::jetdb
