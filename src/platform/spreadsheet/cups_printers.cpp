#include "spreadsheet/cups_printers.h"

#include "spreadsheet/external_process.h"

#include <QFileInfo>

namespace kvx {

namespace {

constexpr std::chrono::seconds kLimit(30);

// lpstat's messages are read, so they must be the untranslated ones.
ProcessResult runCups(const QString& program, const QStringList& arguments) {
    const QString path = findProgram(program);
    if (path.isEmpty())
        return {};
    return runProcess(path, arguments, kLimit, {QStringLiteral("LC_ALL=C")});
}

} // namespace

QStringList installedPrinters() {
    const ProcessResult result = runCups(QStringLiteral("lpstat"), {QStringLiteral("-e")});
    if (!result.succeeded())
        return {};
    QStringList names;
    for (const QString& line : QString::fromLocal8Bit(result.output).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            names.append(line.trimmed());
    }
    return names;
}

QString defaultPrinter() {
    const ProcessResult result = runCups(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    const QString text = QString::fromLocal8Bit(result.output).trimmed();
    const QString prefix = QStringLiteral("system default destination:");
    if (!result.succeeded() || !text.startsWith(prefix))
        return {};
    return text.mid(prefix.size()).trimmed();
}

bool sendPdfToPrinter(const QString& pdfPath, const QString& printer, QString* error) {
    const ProcessResult result =
        runCups(QStringLiteral("lp"),
                {QStringLiteral("-d"), printer, QStringLiteral("-n"), QStringLiteral("1"),
                 QStringLiteral("-t"), QFileInfo(pdfPath).completeBaseName(), QStringLiteral("--"),
                 pdfPath});
    if (result.succeeded())
        return true;
    if (error) {
        *error =
            QStringLiteral("プリンタ「") + printer + QStringLiteral("」に印刷できませんでした。");
        if (!result.started)
            *error += QStringLiteral("\n印刷コマンド lp が見つかりません。");
        else if (!result.detail().isEmpty())
            *error += u'\n' + result.detail();
    }
    return false;
}

} // namespace kvx
