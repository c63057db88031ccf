#include "ctl/print_output.h"

#include "spreadsheet/pdf_renderer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace kvx::ctl {

bool parsePrintTarget(const QStringList& args, const char* subcommand, PrintTarget& target) {
    if (args.size() == 1 && args[0] == u"--cells") {
        target.cells = true;
        return true;
    }
    if (args.size() == 2 && args[0] == u"--pdf" && !args[1].isEmpty()) {
        target.pdfPath = QFileInfo(args[1]).absoluteFilePath();
        return true;
    }
    std::fprintf(stderr, "usage: kvxctl --home DIR print %s (--cells | --pdf FILE)\n", subcommand);
    return false;
}

void writeCellsText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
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

} // namespace kvx::ctl
