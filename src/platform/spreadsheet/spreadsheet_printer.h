// Printing of filled workbooks for the report windows: LibreOffice renders the workbook to a
// PDF, which is kept in the output folder of the application folder (so a printout can
// always be printed again) and sent to a CUPS printer. With no printer set up the PDF stays
// there and the user is told where. Every failure is told to the user through showMessage;
// the functions then return false or an empty path.
#pragma once

#include "spreadsheet/chunked_renderer.h"
#include "spreadsheet/pdf_renderer.h"

#include <QList>
#include <QString>

namespace kvx {

class Workbook;
class Worksheet;

class SpreadsheetPrinter {
public:
    // `appDir` is the application folder; PDFs go to its sub-folder "output".
    explicit SpreadsheetPrinter(QString appDir);

    // LibreOffice's program ("soffice" from PATH unless set) and the conversion time limit.
    void setOfficeProgram(const QString& program) {
        m_program = program;
        m_renderer.setProgram(program);
    }
    // Of each conversion: a chunk's, for a printout in chunks.
    void setTimeLimit(std::chrono::milliseconds limit) {
        m_limit = limit;
        m_renderer.setTimeLimit(limit);
    }
    QString outputFolder() const;

    // Saves the workbook and renders `sheet` alone to a new PDF in the output folder, named
    // after the workbook with the time. Returns its path; empty on failure.
    QString renderPdf(Workbook& workbook, const Worksheet& sheet);
    // The same for several sheets (copies of a template sheet, say) in one LibreOffice run:
    // one PDF holding them in workbook order.
    QString renderPdf(Workbook& workbook, const QList<const Worksheet*>& sheets);
    // The same for a workbook file as it is (every sheet).
    QString renderPdf(const QString& workbookPath);
    // A PDF drawn without LibreOffice (the room rack) kept in the output folder the same way,
    // named after `baseName` with the time. Returns its path; empty on failure (told).
    QString keepPdf(const QString& baseName, const QByteArray& pdf);

    // A long printout rendered in chunks (see ChunkedRenderer) into one new PDF in the
    // output folder, named after `baseName` with the time. Returns its path; empty when it
    // failed (told) or was cancelled (`cancelled` set, nothing told).
    QString renderChunks(const QString& baseName, int chunks, const ChunkedRenderer::Fill& fill,
                         const ChunkedRenderer::Progress& progress, bool& cancelled);
    // The text of each page of `sheet` alone as LibreOffice prints it (see pdfPageTexts),
    // rendered aside from the output folder; empty when it failed. Nothing is told.
    QStringList pageTexts(Workbook& workbook, const Worksheet& sheet);

    // renderPdf, then printPdf: one copy of `sheet` on `printer` (the default when empty).
    bool print(Workbook& workbook, const Worksheet& sheet, const QString& printer = {});
    // renderPdf of the sheets, then printPdf: every sheet in one print job.
    bool print(Workbook& workbook, const QList<const Worksheet*>& sheets,
               const QString& printer = {});
    // One copy of the PDF on `printer`, or the default printer when `printer` is empty.
    // With no printer at all it stays in the output folder and the user is told its path.
    bool printPdf(const QString& pdfPath, const QString& printer = {});

private:
    QString newPdfPath(const QString& baseName) const;
    bool makeOutputFolder() const;

    QString m_appDir;
    PdfRenderer m_renderer;
    QString m_program = QStringLiteral("soffice");
    std::chrono::milliseconds m_limit = std::chrono::seconds(120);
};

} // namespace kvx
