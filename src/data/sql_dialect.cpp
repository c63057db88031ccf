#include "data/sql_dialect.h"

namespace kvx {

namespace {

QString convertOutside(QString piece) {
    piece = piece.toLower();
    piece.replace(QStringLiteral("to_char"), QStringLiteral("format"));
    piece.replace(QStringLiteral("to_number"), QStringLiteral("val"));
    piece.replace(QStringLiteral("substr"), QStringLiteral("mid"));
    piece.replace(QStringLiteral("||"), QStringLiteral("&"));
    return piece;
}

QString convertLiteral(QString literal) {
    literal.replace(QStringLiteral("hh24mi"), QStringLiteral("hhnn"));
    literal.replace(QStringLiteral("HH24MI"), QStringLiteral("HHNN"));
    literal.replace(QStringLiteral("hh24:mi"), QStringLiteral("hh:nn"));
    literal.replace(QStringLiteral("HH24:MI"), QStringLiteral("HH:NN"));
    return literal;
}

} // namespace

QString ConvertSqlDialect(const QString& sql, int databaseKind) {
    if (databaseKind != 0)
        return sql;
    QString result;
    result.reserve(sql.size());
    qsizetype pos = 0;
    while (pos < sql.size()) {
        const qsizetype open = sql.indexOf(u'\'', pos);
        if (open < 0) {
            result += convertOutside(sql.mid(pos));
            break;
        }
        result += convertOutside(sql.mid(pos, open - pos));
        const qsizetype close = sql.indexOf(u'\'', open + 1);
        const qsizetype end = close < 0 ? sql.size() : close + 1;
        result += convertLiteral(sql.mid(open, end - open));
        pos = end;
    }
    return result;
}

} // namespace kvx
