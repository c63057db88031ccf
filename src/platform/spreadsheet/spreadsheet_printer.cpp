#include "spreadsheet/spreadsheet_printer.h"

#include "files/saved_file.h"
#include "messages/message_box.h"
#include "spreadsheet/cups_printers.h"
#include "spreadsheet/office_service.h"
#include "spreadsheet/poppler_tools.h"
#include "spreadsheet/workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace kvx {

SpreadsheetPrinter::SpreadsheetPrinter(QString appDir) : m_appDir(std::move(appDir)) {}

QString SpreadsheetPrinter::outputFolder() const {
    return QDir(m_appDir).filePath(QStringLiteral("output"));
}

QString SpreadsheetPrinter::newPdfPath(const QString& baseName) const {
    const QString stem =
        QDir(outputFolder())
            .filePath(baseName + u'_' +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + u'_' + QString::number(n) + QStringLiteral(".pdf");
    return path;
}

QString SpreadsheetPrinter::renderPdf(Workbook& workbook, const Worksheet& sheet) {
    return renderPdf(workbook, QList<const Worksheet*>{&sheet});
}

QString SpreadsheetPrinter::renderPdf(Workbook& workbook, const QList<const Worksheet*>& sheets) {
    workbook.printOnly(sheets);
    if (!workbook.save()) {
        showMessage(workbook.errorString(), MsgButtons::Ok, MsgIcon::Exclamation);
        return {};
    }
    return renderPdf(workbook.path());
}

bool SpreadsheetPrinter::makeOutputFolder() const {
    if (!QDir().mkpath(outputFolder())) {
        showMessage(QStringLiteral("印刷結果を保存するフォルダを作成できません。\n") +
                        outputFolder(),
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // Found out before LibreOffice runs, and told as the folder's fault, not the printout's.
    QString error;
    if (folderWritable(outputFolder(), error))
        return true;
    showMessage(QStringLiteral("印刷結果を保存できません。\n") + error, MsgButtons::Ok,
                MsgIcon::Exclamation);
    return false;
}

QString SpreadsheetPrinter::keepPdf(const QString& baseName, const QByteArray& pdf) {
    if (!makeOutputFolder())
        return {};
    const QString path = newPdfPath(baseName);
    QString error;
    if (!saveFile(path, pdf, error)) {
        showMessage(error, MsgButtons::Ok, MsgIcon::Exclamation);
        return {};
    }
    return path;
}

QString SpreadsheetPrinter::renderPdf(const QString& workbookPath) {
    if (!makeOutputFolder())
        return {};
    const QString pdf = newPdfPath(QFileInfo(workbookPath).completeBaseName());
    if (!m_renderer.render(workbookPath, pdf)) {
        showMessage(m_renderer.errorString(), MsgButtons::Ok, MsgIcon::Exclamation);
        return {};
    }
    return pdf;
}

QString SpreadsheetPrinter::renderChunks(const QString& baseName, int chunks,
                                         const ChunkedRenderer::Fill& fill,
                                         const ChunkedRenderer::Progress& progress,
                                         bool& cancelled) {
    cancelled = false;
    if (!makeOutputFolder())
        return {};
    ChunkedRenderer renderer;
    renderer.setProgram(m_program);
    renderer.setTimeLimit(m_limit);
    const QString pdf = newPdfPath(baseName);
    // The program's warm LibreOffice would idle beside the job's two; it is closed meanwhile
    // and started again in the background afterwards.
    const bool wasWarm = OfficeService::stopAll();
    const auto warmAgain = qScopeGuard([&] {
        if (wasWarm)
            m_renderer.warmUp();
    });
    switch (renderer.render(chunks, fill, pdf, progress)) {
    case ChunkedRenderer::Outcome::Done:
        return pdf;
    case ChunkedRenderer::Outcome::Cancelled:
        cancelled = true;
        return {};
    case ChunkedRenderer::Outcome::Failed:
        showMessage(renderer.errorString(), MsgButtons::Ok, MsgIcon::Exclamation);
        return {};
    }
    return {};
}

QStringList SpreadsheetPrinter::pageTexts(Workbook& workbook, const Worksheet& sheet) {
    workbook.printOnly(sheet);
    QTemporaryDir aside;
    const QString pdf = aside.filePath(QStringLiteral("pages.pdf"));
    if (!aside.isValid() || !workbook.save() || !m_renderer.render(workbook.path(), pdf))
        return {};
    return pdfPageTexts(pdf);
}

bool SpreadsheetPrinter::print(Workbook& workbook, const Worksheet& sheet, const QString& printer) {
    return print(workbook, QList<const Worksheet*>{&sheet}, printer);
}

bool SpreadsheetPrinter::print(Workbook& workbook, const QList<const Worksheet*>& sheets,
                               const QString& printer) {
    const QString pdf = renderPdf(workbook, sheets);
    return !pdf.isEmpty() && printPdf(pdf, printer);
}

bool SpreadsheetPrinter::printPdf(const QString& pdfPath, const QString& printer) {
    const QString target = printer.isEmpty() ? defaultPrinter() : printer;
    if (target.isEmpty()) {
        showMessage(QStringLiteral("使用できるプリンタが設定されていないため、印刷内容を次のPDFファ"
                                   "イルに保存しました。\n") +
                        QDir::toNativeSeparators(pdfPath),
                    MsgButtons::Ok, MsgIcon::Information);
        return true;
    }
    QString error;
    if (!sendPdfToPrinter(pdfPath, target, &error)) {
        showMessage(error + QStringLiteral("\n印刷内容は次のPDFファイルに保存されています。\n") +
                        QDir::toNativeSeparators(pdfPath),
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

} // namespace kvx
