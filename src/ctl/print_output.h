// What every kvxctl print subcommand offers: its cells as "address<TAB>value" lines, or a
// PDF rendered by LibreOffice from its workbook.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kvx::ctl {

struct PrintTarget {
    bool cells = false;
    QString pdfPath; // with --pdf
};

// Reads "--cells" or "--pdf FILE"; false (after saying how to call it) on anything else.
bool parsePrintTarget(const QStringList& args, const char* subcommand, PrintTarget& target);

// Writes the cells text to standard output.
void writeCellsText(const QString& text);

// Saves a workbook through `save` into a temporary folder under `fileName` and renders it to
// pdfPath. False (after saying why) when either step failed.
bool renderWorkbookPdf(const QString& fileName, const std::function<bool(const QString&)>& save,
                       const QString& pdfPath);

} // namespace kvx::ctl
