#include "ctl/print_table_sheet.h"

#include "ctl/caller_path.h"
#include "ctl/print_options.h"
#include "ctl/text_output.h"
#include "ctl/usage_line.h"
#include "files/saved_file.h"
#include "messages/message_box.h"
#include "spreadsheet/new_workbook.h"

namespace kvx::ctl {

bool parseTableOutput(const QStringList& args, const char* usage, TableOutput& output) {
    // --csv FILE is these printouts' own; the rest are the common print options.
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] != u"--csv") {
            rest << args[i];
        } else if (i + 1 < args.size() && !args[i + 1].isEmpty() && output.csvFile.isEmpty()) {
            output.csvFile = callerPath(args[++i]);
        } else {
            printUsageLine(usage);
            return false;
        }
    }
    PrintOptions options;
    if (!parsePrintOptions(rest, options))
        return false;
    output.cells = options.cells;
    output.pdfFile = options.pdfFile;
    output.arguments = options.arguments;
    if (int(output.cells) + int(!output.csvFile.isEmpty()) + int(!output.pdfFile.isEmpty()) != 1) {
        printUsageLine(usage);
        return false;
    }
    return true;
}

int writeTableSheet(const TableSheet& sheet, const TableOutput& output, const QString& bookName) {
    if (output.cells) {
        writeText(cellsAsText(TableSheetCells(sheet)));
        return 0;
    }
    if (!output.csvFile.isEmpty()) {
        QString error;
        if (saveFile(output.csvFile, TableSheetCsv(sheet), error))
            return 0;
        showMessage(error, MsgButtons::Ok, MsgIcon::Exclamation);
        return 1;
    }
    return renderNewWorkbookPdf(
               bookName, [&](NewWorkbook& book) { FillTableBook(book, sheet); }, output.pdfFile)
               ? 0
               : 1;
}

} // namespace kvx::ctl
