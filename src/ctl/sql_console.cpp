#include "ctl/sql_console.h"

#include "zulcom/query_helpers.h"
#include "zulcom/session_state.h"

#include <QRegularExpression>
#include <cstdio>

namespace kvx::ctl {

namespace {

// Tabs, line breaks and backslashes are escaped so that every row stays one line.
QString escaped(QString text) {
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\t', QStringLiteral("\\t"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
}

QString cellText(const Variant& value) {
    return value.isNull() ? QStringLiteral("\\N") : escaped(value.toString());
}

void printRecordSet(RecordSet& rs, QTextStream& out) {
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << escaped(rs.fieldName(i));
    out << names.join(u'\t') << '\n';
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << cellText(rs.field(i).value);
        out << cells.join(u'\t') << '\n';
    }
}

void complain(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

enum class LineKind { Skip, Select, Begin, Commit, Rollback, Other };

LineKind kindOf(const QString& line) {
    static const QRegularExpression begin(QStringLiteral(R"(^(BEGIN|BEGIN\s+TRANSACTION)\s*;?$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(
        QStringLiteral(R"(^(COMMIT|COMMIT\s+TRANSACTION)\s*;?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(
        QStringLiteral(R"(^(ROLLBACK|ROLLBACK\s+TRANSACTION)\s*;?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(QStringLiteral(R"(^SELECT\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
        return LineKind::Skip;
    if (begin.match(line).hasMatch())
        return LineKind::Begin;
    if (commit.match(line).hasMatch())
        return LineKind::Commit;
    if (rollback.match(line).hasMatch())
        return LineKind::Rollback;
    if (select.match(line).hasMatch())
        return LineKind::Select;
    return LineKind::Other;
}

bool runLine(const QString& line, QTextStream& out) {
    switch (kindOf(line)) {
    case LineKind::Skip:
        return true;
    case LineKind::Begin:
        return G_DB->GF_ADOTRANS();
    case LineKind::Commit:
        if (G_DB->PG_TRANXXXX().toInt64() == 0) {
            complain(QStringLiteral("COMMIT: no transaction is open."));
            return false;
        }
        return G_DB->GF_ADOCOMIT();
    case LineKind::Rollback:
        if (G_DB->PG_TRANXXXX().toInt64() == 0) {
            complain(QStringLiteral("ROLLBACK: no transaction is open."));
            return false;
        }
        return G_DB->GF_ADOROLBK();
    case LineKind::Select: {
        std::unique_ptr<RecordSet> rs;
        qint32 flag = 0;
        if (!OpenQuery(rs, line, flag))
            return false;
        printRecordSet(*rs, out);
        out.flush();
        return CloseQuery(rs);
    }
    case LineKind::Other: {
        QString sql = line;
        qint32 flag = 0;
        return G_DB->GF_ADOSQEXE(sql, flag);
    }
    }
    return false;
}

} // namespace

int runSqlConsole(QTextStream& in, QTextStream& out) {
    bool allOk = true;
    QString line;
    while (in.readLineInto(&line)) {
        if (!runLine(line.trimmed(), out))
            allOk = false;
        out.flush();
    }
    // Work left in an unfinished transaction is not kept.
    if (G_DB->PG_TRANXXXX().toInt64() == 1) {
        G_DB->GF_ADOROLBK();
        complain(QStringLiteral("The open transaction was rolled back at the end of input."));
        allOk = false;
    }
    return allOk ? 0 : 1;
}

} // namespace kvx::ctl
