#include "spreadsheet/pdf_renderer.h"

#include "files/saved_file.h"
#include "spreadsheet/external_process.h"
#include "spreadsheet/office_service.h"
#include "spreadsheet/office_setup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <unistd.h>

namespace kvx {

namespace {

// Below this a failed conversion is put down to the disk being full.
constexpr qint64 kLowDiskBytes = qint64(64) << 20;

bool diskLow(const QString& folder) {
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < kLowDiskBytes;
}

// The workbook in the work folder: a hard link where the disk allows.
bool placeWorkbook(const QString& from, const QString& to) {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ||
           QFile::copy(from, to);
}

// The workbook keeps its name, which a header or footer may print ("&F"); only characters
// that would break the helper's lines are replaced.
QString workbookName(const QString& path) {
    QString name = QFileInfo(path).fileName();
    for (QChar& c : name)
        if (c.unicode() < 0x20)
            c = u'_';
    return name;
}

// Where a conversion of its own writes the PDF of `workbook`.
QString coldPdf(const QString& folder, const QString& workbook) {
    return folder + QStringLiteral("/out/") + QFileInfo(workbook).completeBaseName() +
           QStringLiteral(".pdf");
}

// LibreOffice's own text without its remark on Java, which it never needs here.
QString officeText(const QString& text) {
    QStringList lines = text.split(u'\n');
    lines.removeIf([](const QString& line) { return line.contains(u"javaldx"); });
    return lines.join(u'\n').trimmed();
}

QString whatToCheck(PdfRenderer::Failure failure) {
    switch (failure) {
    case PdfRenderer::Failure::Unreadable:
        return QStringLiteral(
            "帳票のひな形ファイルが壊れていないか、読み取れるかを確認してください。");
    case PdfRenderer::Failure::NoSpace:
        return QStringLiteral("不要なファイルを削除してディスクの空き容量を増やしてから、"
                              "もう一度印刷してください。");
    case PdfRenderer::Failure::TimedOut:
        return QStringLiteral("しばらく待ってから、もう一度印刷してください。");
    default:
        return QStringLiteral(
            "LibreOffice Calc が正しくインストールされているか、帳票のひな形ファイル"
            "が読み取れるか、ディスクの空き容量が足りているかを確認してください。");
    }
}

} // namespace

bool PdfRenderer::fail(Failure failure, const QString& what, const QString& detail) {
    m_failure = failure;
    if (failure == Failure::Missing) {
        m_error =
            QStringLiteral("印刷に使う LibreOffice が見つかりません。\n"
                           "LibreOffice Calc をインストールしてから、もう一度印刷してください。");
    } else {
        m_error = QStringLiteral("帳票をPDFに変換できませんでした。\n") + what + u'\n' +
                  whatToCheck(failure);
    }
    if (!detail.isEmpty())
        m_error += QStringLiteral("\n詳細: ") + detail;
    return false;
}

OfficeService* PdfRenderer::warmOffice(const QString& program) const {
    if (m_office)
        return m_office;
    return OfficeService::warmRendering() ? &OfficeService::forProgram(program) : nullptr;
}

void PdfRenderer::warmUp() const {
    const QString program = findProgram(m_program);
    if (OfficeService* office = program.isEmpty() ? nullptr : warmOffice(program))
        office->start();
}

bool PdfRenderer::render(const QString& workbookPath, const QString& pdfPath) {
    m_failure = Failure::None;
    m_error.clear();
    const QString program = findProgram(m_program);
    if (program.isEmpty())
        return fail(Failure::Missing);
    QFile source(workbookPath);
    if (!source.open(QIODevice::ReadOnly)) {
        return fail(Failure::Unreadable, QStringLiteral("帳票のファイルを読み込めません。\n") +
                                             QDir::toNativeSeparators(workbookPath));
    }
    source.close();

    // LibreOffice works in a folder of an ASCII path, whatever the user's temporary folder.
    QTemporaryDir job(asciiTempPattern(QStringLiteral("kvx-print")));
    const QString workbook = job.filePath(workbookName(workbookPath));
    if (!job.isValid() || !placeWorkbook(workbookPath, workbook)) {
        return fail(diskLow(QDir::tempPath()) ? Failure::NoSpace : Failure::Failed,
                    QStringLiteral("作業フォルダを作成できません。\n") + job.path());
    }
    // The warm LibreOffice first; a conversion of its own when that cannot start or hangs.
    if (OfficeService* office = warmOffice(program)) {
        const QString warm = job.filePath(QStringLiteral("warm.pdf"));
        switch (office->convert(workbook, warm, m_limit)) {
        case OfficeService::Outcome::Done:
            if (QFileInfo(warm).isFile())
                return deliver(warm, pdfPath);
            break;
        case OfficeService::Outcome::Failed: // the file itself: another run would fail too
            return failConversion(office->detail(), job.path());
        default:
            break;
        }
    }
    return renderCold(program, workbook, job.path()) &&
           deliver(coldPdf(job.path(), workbook), pdfPath);
}

bool PdfRenderer::renderCold(const QString& program, const QString& workbook,
                             const QString& folder) {
    const QString profile = folder + QStringLiteral("/profile");
    const QString out = folder + QStringLiteral("/out");
    const QString temp = folder + QStringLiteral("/tmp");
    if (!writeOfficeProfile(profile) || !QDir().mkpath(out) || !QDir().mkpath(temp)) {
        return fail(diskLow(folder) ? Failure::NoSpace : Failure::Failed,
                    QStringLiteral("作業フォルダを作成できません。\n") + folder);
    }
    const QStringList arguments = {officeProfileArgument(profile),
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
                                   workbook};
    // Run without its launcher, LibreOffice asks itself to be started again after it made
    // the new profile.
    const QDeadlineTimer deadline(m_limit);
    ProcessResult result;
    do {
        result = runProcess(officeBinary(program), arguments,
                            std::chrono::milliseconds(deadline.remainingTime()),
                            officeEnvironment(temp));
    } while (result.started && !result.timedOut && result.exitCode == kOfficeRestartCode);
    if (!result.started)
        return fail(Failure::Missing, {}, QStringLiteral("起動できません: ") + program);
    if (result.timedOut) {
        return fail(Failure::TimedOut,
                    QStringLiteral("変換が %1 秒以内に終わらなかったため中止しました。")
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count()));
    }
    if (result.succeeded() && QFileInfo(coldPdf(folder, workbook)).isFile())
        return true;
    return failConversion(officeText(result.detail()), folder);
}

bool PdfRenderer::failConversion(const QString& detail, const QString& folder) {
    if (diskLow(folder))
        return fail(Failure::NoSpace, QStringLiteral("ディスクの空き容量が足りません。"), detail);
    if (detail.contains(u"could not be loaded"))
        return fail(Failure::Unreadable,
                    QStringLiteral("LibreOffice が帳票のファイルを読み込めませんでした。"), detail);
    return fail(Failure::Failed, QStringLiteral("LibreOffice が変換に失敗しました。"), detail);
}

bool PdfRenderer::deliver(const QString& produced, const QString& pdfPath) {
    QString error;
    if (placeFile(produced, pdfPath, Placing::Move, error))
        return true;
    // LibreOffice did its part: the reason is the target folder's.
    m_failure = Failure::NotSaved;
    m_error = QStringLiteral("PDFファイルを保存できません。\n") +
              QDir::toNativeSeparators(pdfPath) + u'\n' + error;
    return false;
}

} // namespace kvx
