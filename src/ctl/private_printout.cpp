#include "ctl/private_printout.h"

#include "ctl/caller_path.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"
#include "register/private_files.h"
#include "spreadsheet/new_workbook.h"

#include <cstdio>

namespace kvx::ctl {

bool parsePrivatePrintout(const QStringList& args, const char* usage, PrivatePrintout& printout) {
    // --csv FILE is these printouts' own; the rest are the common print options.
    QStringList rest;
    bool shaped = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--csv") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty() || !printout.csvFile.isEmpty())
                shaped = false;
            else
                printout.csvFile = callerPath(args[++i]);
        } else {
            rest << args[i];
        }
    }
    if (shaped && !parsePrintOptions(rest, printout.options))
        return false;
    const PrintOptions& options = printout.options;
    const int outputs =
        int(options.cells) + int(!options.pdfFile.isEmpty()) + int(!printout.csvFile.isEmpty());
    if (!shaped || options.arguments.size() != 2 || outputs != 1) {
        std::fprintf(stderr, "%s\n", usage);
        return false;
    }
    printout.from = ParseEntryDate(options.arguments[0]);
    printout.to = ParseEntryDate(options.arguments[1]);
    if (!printout.from.isValid() || !printout.to.isValid() || printout.to < printout.from) {
        showMessage(QStringLiteral("期間の日付が不正です。"), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

int writePrivatePrintout(const PrivatePrintout& printout, const std::function<QByteArray()>& csv,
                         const SheetCells& cells, const QString& bookName,
                         const std::function<void(NewWorkbook&)>& fill) {
    if (!printout.csvFile.isEmpty()) {
        QString error;
        if (!WritePrivateFile(printout.csvFile, csv(), error)) {
            showMessage(error, MsgButtons::Ok, MsgIcon::Exclamation);
            return 1;
        }
        return 0;
    }
    if (printout.options.cells) {
        writeText(cellsAsText(cells));
        return 0;
    }
    const bool rendered = renderWorkbookPdf(
        bookName,
        [&](const QString& path) {
            NewWorkbook book;
            fill(book);
            if (book.save(path) && MakeFilePrivate(path))
                return true;
            std::fprintf(stderr, "%s\n", book.errorString().toUtf8().constData());
            return false;
        },
        printout.options.pdfFile);
    return rendered && MakeFilePrivate(printout.options.pdfFile) ? 0 : 1;
}

} // namespace kvx::ctl
