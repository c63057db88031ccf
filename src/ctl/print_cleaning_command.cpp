// kvxctl print cleaning DATE (--cells | --pdf FILE): the housekeeping sheet of a day.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "keys/stay_key.h"
#include "rooms/cleaning_sheet.h"
#include "spreadsheet/new_workbook.h"
#include "values/line_text.h"

#include <cstdio>

namespace kvx::ctl {

int printCleaningCommand(const QStringList& args) {
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    const QDate day =
        options.arguments.size() == 1 ? ParseEntryDate(options.arguments[0]) : QDate();
    if (!day.isValid() || options.cells == !options.pdfFile.isEmpty()) {
        std::fprintf(stderr, "usage: kvxctl print cleaning yyyy/mm/dd (--cells | --pdf FILE)\n");
        return 2;
    }
    const std::optional<CleaningSheet> sheet = loadCleaningSheet(day);
    if (!sheet)
        return 1;
    if (options.cells) {
        QString out;
        for (const QStringList& row : cleaningSheetCells(*sheet))
            out += tabSeparatedLine(row);
        writeText(out);
        return 0;
    }
    return renderNewWorkbookPdf(
               QStringLiteral("客室清掃表.xlsx"),
               [&](NewWorkbook& book) { FillCleaningBook(book, *sheet); }, options.pdfFile)
               ? 0
               : 1;
}

} // namespace kvx::ctl
