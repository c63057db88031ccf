// kvxctl print register FROM TO: the guest register of the stays arriving in the range, as
// cells, a PDF or CSV; the files readable only by the inn's account.
#include "ctl/caller_path.h"
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "messages/message_box.h"
#include "register/private_files.h"
#include "register/register_list.h"

#include <QFileInfo>
#include <cstdio>

namespace kvx::ctl {

namespace {

const char* const kUsage =
    "usage: kvxctl print register FROM TO (--cells | --pdf FILE | --csv FILE)   dates yyyy/mm/dd";

int usage() {
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}

} // namespace

int printRegisterCommand(const QStringList& args) {
    // --csv FILE is this printout's own; the rest are the common print options.
    QStringList rest;
    QString csvFile;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--csv") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty() || !csvFile.isEmpty())
                return usage();
            csvFile = callerPath(args[++i]);
        } else {
            rest << args[i];
        }
    }
    PrintOptions options;
    if (!parsePrintOptions(rest, options))
        return 2;
    const int outputs =
        int(options.cells) + int(!options.pdfFile.isEmpty()) + int(!csvFile.isEmpty());
    if (options.arguments.size() != 2 || outputs != 1)
        return usage();
    const QDate from = ParseEntryDate(options.arguments[0]);
    const QDate to = ParseEntryDate(options.arguments[1]);
    if (!from.isValid() || !to.isValid() || to < from) {
        showMessage(QStringLiteral("期間の日付が不正です。"), MsgButtons::Ok, MsgIcon::Exclamation);
        return 2;
    }
    const std::optional<QList<RegisterLine>> lines = LoadRegisterLines(from, to);
    if (!lines)
        return 1;
    if (lines->isEmpty()) {
        showMessage(QStringLiteral("印刷対象データが存在しませんでした。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return 1;
    }
    if (!csvFile.isEmpty()) {
        QString error;
        if (!WritePrivateFile(csvFile, RegisterListCsv(*lines), error)) {
            showMessage(error, MsgButtons::Ok, MsgIcon::Exclamation);
            return 1;
        }
        return 0;
    }
    const RegisterSheet sheet = RegisterListSheet(*lines, from, to);
    if (options.cells) {
        writeText(cellsAsText(sheet.cells));
        return 0;
    }
    const bool rendered = renderWorkbookPdf(
        QStringLiteral("宿泊者名簿.xlsx"),
        [&](const QString& path) {
            NewWorkbook book;
            FillRegisterBook(book, sheet);
            if (book.save(path) && MakeFilePrivate(path))
                return true;
            std::fprintf(stderr, "%s\n", book.errorString().toUtf8().constData());
            return false;
        },
        options.pdfFile);
    return rendered && MakeFilePrivate(options.pdfFile) ? 0 : 1;
}

} // namespace kvx::ctl
