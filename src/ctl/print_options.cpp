#include "ctl/print_options.h"

#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"

#include <QFileInfo>
#include <cstdio>

namespace kvx::ctl {

bool parsePrintOptions(const QStringList& args, PrintOptions& options) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--cells") {
            options.cells = true;
        } else if (a == u"--pdf" && i + 1 < args.size()) {
            options.pdfFile = QFileInfo(args[++i]).absoluteFilePath();
        } else if (a.startsWith(u"--")) {
            std::fprintf(stderr, "kvxctl print: unknown option \"%s\".\n", qPrintable(a));
            return false;
        } else {
            options.arguments.append(a);
        }
    }
    if (options.cells && !options.pdfFile.isEmpty()) {
        std::fprintf(stderr, "kvxctl print: give either --cells or --pdf FILE, not both.\n");
        return false;
    }
    return true;
}

kvx::PrintTarget printTarget(const PrintOptions& options) {
    return {QString(), options.pdfFile};
}

void useAppFolderTemplates() {
    SystemSettings.REPORT_PATH = appFolder();
}

void writeText(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

} // namespace kvx::ctl
