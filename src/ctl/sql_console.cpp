#include "ctl/sql_console.h"

#include "ctl/console_line.h"
#include "jetdb/error_position.h"
#include "values/line_text.h"
#include "zulcom/query_helpers.h"
#include "zulcom/session_state.h"

#include <QRegularExpression>
#include <cstdio>

namespace kvx::ctl {

namespace {

// Null is \N; texts are escaped so that every row stays one line.
QString cellText(const Variant& value) {
    return value.isNull() ? QStringLiteral("\\N") : escapedForLine(value.toString());
}

void printRecordSet(RecordSet& rs, QTextStream& out) {
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.fieldName(i);
    out << tabSeparatedLine(names);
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

bool runLine(const QString& line, LineKind kind, QTextStream& out) {
    switch (kind) {
    case LineKind::Skip:
        return true;
    case LineKind::Begin:
        return G_DB->GF_ADOTRANS();
    case LineKind::Commit:
        if (G_DB->PG_TRANXXXX().toInt64() == 0) {
            complain(QStringLiteral("COMMIT: 開始したトランザクションがありません。"));
            return false;
        }
        return G_DB->GF_ADOCOMIT();
    case LineKind::Rollback:
        if (G_DB->PG_TRANXXXX().toInt64() == 0) {
            complain(QStringLiteral("ROLLBACK: 開始したトランザクションがありません。"));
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

// Where a line failed: its number and, when the database said, the token it stopped at as
// the line has it (the position of a query is one in its dialect-converted text).
QString failurePlace(qsizetype number, const QString& text, const ConsoleLine& line,
                     LineKind kind) {
    QString place = QStringLiteral("%1行目").arg(number);
    const bool ranStatement = kind == LineKind::Select || kind == LineKind::Other;
    const qsizetype position = ranStatement ? G_DB->lastError().position : -1;
    if (position >= 0) {
        const QString sent =
            kind == LineKind::Select ? ConvertSqlDialect(line.statement) : line.statement;
        const jetdb::TokenSpan token = jetdb::matchingToken(sent, position, line.statement);
        constexpr qsizetype kShownLength = 30;
        if (token.start >= line.statement.size()) {
            place += QStringLiteral(" 行末");
        } else if (token.start >= 0) {
            QString shown = line.statement.mid(token.start, token.length);
            if (shown.size() > kShownLength)
                shown = shown.left(kShownLength) + u'…';
            place += QStringLiteral(" %1文字目「%2」付近")
                         .arg(characterColumn(text, line.offset + token.start))
                         .arg(shown);
        }
    }
    return u'（' + place + u'）';
}

} // namespace

int runSqlConsole(QTextStream& in, QTextStream& out) {
    bool allOk = true;
    QString text;
    qsizetype number = 0;
    while (in.readLineInto(&text)) {
        ++number;
        const ConsoleLine line = readConsoleLine(text);
        if (line.error) {
            complain(QStringLiteral("%1行目 %2文字目: %3")
                         .arg(number)
                         .arg(line.error->column)
                         .arg(line.error->message));
            allOk = false;
            continue;
        }
        const LineKind kind = kindOf(line.statement);
        if (!runLine(line.statement, kind, out)) {
            complain(failurePlace(number, text, line, kind));
            allOk = false;
        }
        out.flush();
    }
    // Work left in an unfinished transaction is not kept.
    if (G_DB->PG_TRANXXXX().toInt64() == 1) {
        G_DB->GF_ADOROLBK();
        complain(
            QStringLiteral("入力の終わりで、終わっていないトランザクションを取り消しました。"));
        allOk = false;
    }
    return allOk ? 0 : 1;
}

} // namespace kvx::ctl
