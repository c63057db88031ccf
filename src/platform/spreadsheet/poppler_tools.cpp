#include "spreadsheet/poppler_tools.h"

#include "spreadsheet/external_process.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kvx {

namespace {

// Joining is a copy of the pages, reading a text is quick; even thousands take seconds.
constexpr std::chrono::seconds kPopplerLimit{120};

} // namespace

bool joinPdfs(const QStringList& parts, const QString& joined, QString& error) {
    const QString program = findProgram(QStringLiteral("pdfunite"));
    if (program.isEmpty()) {
        error = QStringLiteral("PDFを結合する pdfunite が見つかりません。\n"
                               "poppler-utils をインストールしてから、もう一度印刷してください。");
        return false;
    }
    QFile::remove(joined);
    const ProcessResult result = runProcess(program, QStringList(parts) << joined, kPopplerLimit);
    if (result.succeeded() && QFileInfo(joined).isFile())
        return true;
    QFile::remove(joined);
    error = QStringLiteral("印刷データのPDFを1つにまとめられませんでした。\n"
                           "ディスクの空き容量が足りているかを確認してください。");
    if (const QString detail = result.timedOut ? QStringLiteral("時間切れ") : result.detail();
        !detail.isEmpty())
        error += QStringLiteral("\n詳細: ") + detail;
    return false;
}

QStringList pdfPageTexts(const QString& pdf) {
    const QString program = findProgram(QStringLiteral("pdftotext"));
    const ProcessResult result =
        program.isEmpty()
            ? ProcessResult()
            : runProcess(program, {QStringLiteral("-layout"), pdf, QStringLiteral("-")},
                         kPopplerLimit);
    if (!result.succeeded())
        return {};
    // Every page ends with a form feed.
    QStringList pages = QString::fromUtf8(result.output).split(u'\f');
    pages.removeLast();
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    for (QString& page : pages)
        page.remove(blanks);
    return pages;
}

} // namespace kvx
