// What the kvxctl print subcommands share: their output options and the session they print
// from.
#pragma once

#include "reports/report_printing.h"

#include <QString>
#include <QStringList>

namespace kvx::ctl {

struct PrintOptions {
    bool cells = false;    // --cells: the cells as text instead of a printout
    QString pdfFile;       // --pdf FILE: the printout as a PDF file instead of the printer
    QStringList arguments; // the rest, in order
};

// Reads --cells and --pdf FILE; false (after saying why) on an unknown option or both.
bool parsePrintOptions(const QStringList& args, PrintOptions& options);

kvx::PrintTarget printTarget(const PrintOptions& options);

// Takes the templates from the application folder, as the program's start-up sets it.
void useAppFolderTemplates();

void writeText(const QString& text);

} // namespace kvx::ctl
