// What poppler's tools (poppler-utils) do with the PDFs LibreOffice made: join them, read
// their text.
#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

// Writes `joined` from `parts`. False with a Japanese message in `error` (and no `joined`)
// when pdfunite is missing or fails.
bool joinPdfs(const QStringList& parts, const QString& joined, QString& error);

// Each page's text in page order, without blanks (which the layout multiplies); empty when
// pdftotext is missing or fails.
QStringList pdfPageTexts(const QString& pdf);

} // namespace kvx
