// What the kvxctl print subcommands share: their output options, the templates they print
// from, and how they write cells and PDFs.
#pragma once

#include "ctl/text_output.h"
#include "reports/report_printing.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kvx {
class NewWorkbook;
}

namespace kvx::ctl {

struct PrintOptions {
    bool cells = false;    // --cells: the cells as text instead of a printout
    QString pdfFile;       // --pdf FILE: the printout as a PDF file instead of the printer
    QStringList arguments; // the rest, in order
};

// Reads --cells and --pdf FILE; false (after saying why) on an unknown option or both.
bool parsePrintOptions(const QStringList& args, PrintOptions& options);

// For the printouts that only give their cells or a PDF: false (after printing the usage line
// `usage`, the words after the program) when neither was asked for.
bool cellsOrPdfGiven(const PrintOptions& options, const char* usage);

kvx::PrintTarget printTarget(const PrintOptions& options);

// Takes the templates from the application folder, as the program's start-up sets it.
void useAppFolderTemplates();

// Saves a workbook through `save` into a temporary folder under `fileName` and renders it to
// pdfPath. False (after saying why) when either step failed.
bool renderWorkbookPdf(const QString& fileName, const std::function<bool(const QString&)>& save,
                       const QString& pdfPath);
// The same for a new workbook that `fill` writes.
bool renderNewWorkbookPdf(const QString& fileName, const std::function<void(NewWorkbook&)>& fill,
                          const QString& pdfPath);

} // namespace kvx::ctl
