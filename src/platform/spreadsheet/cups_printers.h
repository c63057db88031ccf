// The printers of the CUPS server, and sending a PDF to one of them with lp.
#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

// Queue names in the order lpstat lists them; empty when there is none or CUPS is not
// reachable.
QStringList installedPrinters();
// The default queue; empty when none is set.
QString defaultPrinter();
// Prints one copy of `pdfPath` on `printer`. False with a Japanese *error otherwise.
bool sendPdfToPrinter(const QString& pdfPath, const QString& printer, QString* error);

} // namespace kvx
