#include "spreadsheet/pdf_join.h"

#include "spreadsheet/external_process.h"

#include <QFile>
#include <QFileInfo>

namespace kvx {

namespace {

// Joining is a copy of the pages; even thousands take seconds.
constexpr std::chrono::seconds kJoinLimit{120};

} // namespace

bool joinPdfs(const QStringList& parts, const QString& joined, QString& error) {
    const QString program = findProgram(QStringLiteral("pdfunite"));
    if (program.isEmpty()) {
        error = QStringLiteral("PDFを結合する pdfunite が見つかりません。\n"
                               "poppler-utils をインストールしてから、もう一度印刷してください。");
        return false;
    }
    QFile::remove(joined);
    const ProcessResult result = runProcess(program, QStringList(parts) << joined, kJoinLimit);
    if (result.succeeded() && QFileInfo(joined).isFile())
        return true;
    QFile::remove(joined);
    error = QStringLiteral("印刷データのPDFを1つにまとめられませんでした。\n"
                           "ディスクの空き容量が足りているかを確認してください。");
    if (const QString detail = result.timedOut ? QStringLiteral("timed out") : result.detail();
        !detail.isEmpty())
        error += QStringLiteral("\n詳細: ") + detail;
    return false;
}

} // namespace kvx
