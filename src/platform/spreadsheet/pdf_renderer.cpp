#include "spreadsheet/pdf_renderer.h"

#include "spreadsheet/external_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace kvx {

namespace {

// Profile settings: recalculate formulas on load (a template may show a cell twice through
// a formula), and print the Windows fonts the templates name with the IPA fonts.
QByteArray profileSettings() {
    struct Pair {
        const char* windowsFont;
        const char* ipaFont;
    };
    const Pair pairs[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},
                          {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"ＭＳ 明朝", "IPAMincho"},
                          {"MS PGothic", "IPAPGothic"},      {"MS Gothic", "IPAGothic"},
                          {"MS PMincho", "IPAPMincho"},      {"MS Mincho", "IPAMincho"}};
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
        "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Font/Substitution\">"
        "<prop oor:name=\"Replacement\" oor:op=\"fuse\"><value>true</value></prop></item>\n";
    int n = 0;
    for (const Pair& pair : pairs) {
        xml += "<item oor:path=\"/org.openoffice.Office.Common/Font/Substitution/FontPairs\">"
               "<node oor:name=\"_" +
               QByteArray::number(n++) +
               "\" oor:op=\"replace\">"
               "<prop oor:name=\"Always\" oor:op=\"fuse\"><value>true</value></prop>"
               "<prop oor:name=\"OnScreenOnly\" oor:op=\"fuse\"><value>false</value></prop>"
               "<prop oor:name=\"ReplaceFont\" oor:op=\"fuse\"><value>" +
               QByteArray(pair.windowsFont) +
               "</value></prop>"
               "<prop oor:name=\"SubstituteFont\" oor:op=\"fuse\"><value>" +
               QByteArray(pair.ipaFont) + "</value></prop></node></item>\n";
    }
    xml += "</oor:items>\n";
    return xml;
}

bool writeProfile(const QString& folder) {
    if (!QDir().mkpath(folder + QStringLiteral("/user")))
        return false;
    QFile file(folder + QStringLiteral("/user/registrymodifications.xcu"));
    return file.open(QIODevice::WriteOnly) && file.write(profileSettings()) >= 0;
}

} // namespace

bool PdfRenderer::fail(Failure failure, const QString& message) {
    m_failure = failure;
    m_error = message;
    return false;
}

bool PdfRenderer::render(const QString& workbookPath, const QString& pdfPath) {
    m_failure = Failure::None;
    m_error.clear();
    const QString program = findProgram(m_program);
    if (program.isEmpty()) {
        return fail(
            Failure::Missing,
            QStringLiteral("印刷に使う LibreOffice が見つかりません。\n"
                           "LibreOffice Calc をインストールしてから、もう一度印刷してください。"));
    }
    const QString failed = QStringLiteral("帳票をPDFに変換できませんでした。（LibreOffice）\n");
    QTemporaryDir work;
    const QString profile = work.filePath(QStringLiteral("profile"));
    const QString out = work.filePath(QStringLiteral("out"));
    if (!work.isValid() || !writeProfile(profile) || !QDir().mkpath(out))
        return fail(Failure::Failed, failed + QStringLiteral("作業フォルダを作成できません。"));

    const QStringList arguments = {QStringLiteral("-env:UserInstallation=") +
                                       QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                                   QStringLiteral("--headless"),
                                   QStringLiteral("--invisible"),
                                   QStringLiteral("--nologo"),
                                   QStringLiteral("--nodefault"),
                                   QStringLiteral("--nolockcheck"),
                                   QStringLiteral("--norestore"),
                                   QStringLiteral("--convert-to"),
                                   QStringLiteral("pdf"),
                                   QStringLiteral("--outdir"),
                                   out,
                                   QFileInfo(workbookPath).absoluteFilePath()};
    const ProcessResult result = runProcess(program, arguments, m_limit);
    if (!result.started)
        return fail(Failure::Missing,
                    failed + QStringLiteral("LibreOffice を起動できません。\n") + program);
    if (result.timedOut) {
        return fail(
            Failure::TimedOut,
            failed + QStringLiteral("変換が %1 秒以内に終わらなかったため中止しました。")
                         .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count()));
    }
    const QString produced =
        out + u'/' + QFileInfo(workbookPath).completeBaseName() + QStringLiteral(".pdf");
    if (!result.succeeded() || !QFileInfo(produced).isFile())
        return fail(Failure::Failed, failed + result.detail());
    QFile::remove(pdfPath);
    if (!QFile::copy(produced, pdfPath))
        return fail(Failure::Failed,
                    failed + QStringLiteral("PDFファイルを保存できません。\n") + pdfPath);
    return true;
}

} // namespace kvx
