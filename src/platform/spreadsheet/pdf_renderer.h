// Renders a workbook to PDF with LibreOffice, started for this one file and gone afterwards.
// It runs with a private profile folder, so it works while the user has LibreOffice open,
// and within a time limit, so a hung conversion cannot freeze the window.
#pragma once

#include <QString>
#include <chrono>

namespace kvx {

class PdfRenderer {
public:
    enum class Failure { None, Missing, Failed, TimedOut };

    void setProgram(const QString& program) { m_program = program; }
    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // Writes `pdfPath`. False when LibreOffice is missing, fails or overruns the limit;
    // failure() and the Japanese errorString() tell which.
    bool render(const QString& workbookPath, const QString& pdfPath);
    Failure failure() const { return m_failure; }
    QString errorString() const { return m_error; }

private:
    bool fail(Failure failure, const QString& message);

    QString m_program = QStringLiteral("soffice");
    std::chrono::milliseconds m_limit = std::chrono::seconds(120);
    Failure m_failure = Failure::None;
    QString m_error;
};

} // namespace kvx
