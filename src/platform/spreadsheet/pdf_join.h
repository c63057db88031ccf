// One PDF of several, their pages in the order given, by poppler's pdfunite.
#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

// Writes `joined` from `parts`. False with a Japanese message in `error` (and no `joined`)
// when pdfunite is missing or fails.
bool joinPdfs(const QStringList& parts, const QString& joined, QString& error);

} // namespace kvx
