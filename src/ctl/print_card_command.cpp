// kvxctl print card: the registration card of one stay, as the register window's F8 prints
// it; the PDF readable only by the inn's account.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "ctl/print_stay_choice.h"
#include "ctl/usage_line.h"
#include "register/private_files.h"
#include "register/registration_card.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

int fail(const char* text) {
    std::fprintf(stderr, "kvxctl print card: %s\n", text);
    return 1;
}

} // namespace

int printCardCommand(const QStringList& words) {
    QStringList args = words;
    QDate checkIn;
    if (!takeCheckInOption("print card", args, checkIn))
        return 1;
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    const char* usage = "print card GUEST DATE [--checkin yyyy/mm/dd] (--cells | --pdf FILE)";
    if (options.arguments.size() != 2) {
        printUsageLine(usage);
        return 2;
    }
    if (!cellsOrPdfGiven(options, usage))
        return 2;
    const QDate day = ParseEntryDate(options.arguments.at(1));
    if (!day.isValid())
        return fail("DATE は yyyy/mm/dd の日付で指定してください。");
    const std::optional<StayKey> stay =
        oneStayCovering("print card", options.arguments.at(0), day, checkIn);
    if (!stay)
        return 1;
    const std::optional<SheetCells> cells = ReadRegistrationCard(*stay);
    if (!cells)
        return 1;
    if (options.cells) {
        writeText(cellsAsText(*cells));
        return 0;
    }
    useAppFolderTemplates();
    return printReportSheet(kRegistrationCardTemplate, {*cells, QString()}, printTarget(options)) ==
                       PrintOutcome::Printed &&
                   MakeFilePrivate(options.pdfFile)
               ? 0
               : 1;
}

} // namespace kvx::ctl
