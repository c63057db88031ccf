#include "ctl/print_options.h"

#include "ctl/caller_path.h"
#include "ctl/usage_line.h"
#include "spreadsheet/new_workbook.h"
#include "spreadsheet/pdf_renderer.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace kvx::ctl {

bool parsePrintOptions(const QStringList& args, PrintOptions& options) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--cells") {
            options.cells = true;
        } else if (a == u"--pdf" && i + 1 < args.size() && !args[i + 1].isEmpty()) {
            options.pdfFile = callerPath(args[++i]);
        } else if (a.startsWith(u"--")) {
            std::fprintf(stderr, "kvxctl print: 「%s」というオプションはありません。\n",
                         qPrintable(a));
            return false;
        } else {
            options.arguments.append(a);
        }
    }
    if (options.cells && !options.pdfFile.isEmpty()) {
        std::fprintf(
            stderr, "kvxctl print: --cells と --pdf FILE はどちらか一方だけを指定してください。\n");
        return false;
    }
    return true;
}

bool cellsOrPdfGiven(const PrintOptions& options, const char* usage) {
    if (options.cells || !options.pdfFile.isEmpty())
        return true;
    printUsageLine(usage);
    return false;
}

kvx::PrintTarget printTarget(const PrintOptions& options) {
    return {QString(), options.pdfFile};
}

void useAppFolderTemplates() {
    SystemSettings.REPORT_PATH = appFolder();
}

bool renderWorkbookPdf(const QString& fileName, const std::function<bool(const QString&)>& save,
                       const QString& pdfPath) {
    QTemporaryDir folder;
    const QString workbook = QDir(folder.path()).filePath(fileName);
    if (!folder.isValid() || !save(workbook))
        return false;
    PdfRenderer renderer;
    if (!renderer.render(workbook, pdfPath)) {
        std::fprintf(stderr, "%s\n", renderer.errorString().toUtf8().constData());
        return false;
    }
    return true;
}

bool renderNewWorkbookPdf(const QString& fileName, const std::function<void(NewWorkbook&)>& fill,
                          const QString& pdfPath) {
    return renderWorkbookPdf(
        fileName,
        [&](const QString& path) {
            NewWorkbook book;
            fill(book);
            if (book.save(path))
                return true;
            std::fprintf(stderr, "%s\n", book.errorString().toUtf8().constData());
            return false;
        },
        pdfPath);
}

} // namespace kvx::ctl
