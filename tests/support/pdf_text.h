// The text of a PDF as pdftotext reads it, for tests that check what a printout says.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace kvx::test {

// Without any blanks: the layout turns a full-width blank into several.
inline QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace kvx::test
