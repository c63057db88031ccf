// kvxctl print statement: the statement of one receipt number of one stay, as F8 would print
// it, without marking anything.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "ctl/print_stay_choice.h"
#include "ctl/usage_line.h"
#include "files/saved_file.h"
#include "messages/message_box.h"
#include "stays/receipt_issue.h"
#include "stays/statement.h"

#include <QFile>
#include <cstdio>

namespace kvx::ctl {

namespace {

int fail(const char* text) {
    std::fprintf(stderr, "kvxctl print statement: %s\n", text);
    return 1;
}

} // namespace

int printStatementCommand(const QStringList& words) {
    QStringList args = words;
    QDate checkIn;
    if (!takeCheckInOption("print statement", args, checkIn))
        return 1;
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    const char* usage =
        "print statement GUEST DATE N [--checkin yyyy/mm/dd] (--cells | --pdf FILE)";
    if (options.arguments.size() != 3) {
        printUsageLine(usage);
        return 2;
    }
    if (!cellsOrPdfGiven(options, usage))
        return 2;
    const QString guest = options.arguments.at(0);
    const QDate day = ParseEntryDate(options.arguments.at(1));
    bool numberOk = false;
    const int receipt = options.arguments.at(2).toInt(&numberOk);
    if (!day.isValid() || !numberOk || receipt < 1 || receipt > 5)
        return fail("DATE は yyyy/mm/dd の日付、N は領収書番号 1〜5 で指定してください。");

    const std::optional<StayKey> stay = oneStayCovering("print statement", guest, day, checkIn);
    if (!stay)
        return 1;
    const std::optional<Statement> statement = ComputeStatement(*stay, receipt);
    if (!statement)
        return 1;
    if (statement->lines.isEmpty())
        return fail("その宿泊には、その領収書番号の未発行の明細がありません。");
    if (options.cells) {
        writeText(cellsAsText(StatementSheets(*statement, false).first()));
        return 0;
    }
    const QString pdf = RenderStatements({*statement});
    if (pdf.isEmpty())
        return 1;
    QString error;
    if (!placeFile(pdf, options.pdfFile, Placing::Move, error)) {
        QFile::remove(pdf);
        return fail(error.toUtf8().constData());
    }
    return 0;
}

} // namespace kvx::ctl
