// Renders a workbook to PDF with LibreOffice: by the program's warm LibreOffice (see
// OfficeService) when it can, else by a LibreOffice started for this one file and gone
// afterwards. Either runs with a private profile folder, so it works while the user has
// LibreOffice open, and within a time limit, so a hung conversion cannot freeze the window.
#pragma once

#include <QString>
#include <chrono>

namespace kvx {

class OfficeService;

class PdfRenderer {
public:
    // NotSaved: the PDF was made but could not be put where it was asked.
    enum class Failure { None, Missing, Unreadable, NoSpace, Failed, TimedOut, NotSaved };

    void setProgram(const QString& program) { m_program = program; }
    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // The warm LibreOffice to try first; by default the program's shared one.
    void setOffice(OfficeService* office) { m_office = office; }

    // Starts the shared warm LibreOffice in the background, so the first printout need not
    // wait for it. Nothing happens when LibreOffice is missing.
    void warmUp() const;

    // Writes `pdfPath`. False when LibreOffice is missing, fails or overruns the limit;
    // failure() and the Japanese errorString() tell which, what to check, and LibreOffice's
    // own text as a detail.
    bool render(const QString& workbookPath, const QString& pdfPath);
    Failure failure() const { return m_failure; }
    QString errorString() const { return m_error; }

private:
    OfficeService* warmOffice(const QString& program) const;
    bool renderCold(const QString& program, const QString& workbook, const QString& folder);
    // A conversion LibreOffice refused, told by what its text and the disk say.
    bool failConversion(const QString& detail, const QString& folder);
    bool deliver(const QString& produced, const QString& pdfPath);
    bool fail(Failure failure, const QString& what = {}, const QString& detail = {});

    QString m_program = QStringLiteral("soffice");
    std::chrono::milliseconds m_limit = std::chrono::seconds(120);
    OfficeService* m_office = nullptr;
    Failure m_failure = Failure::None;
    QString m_error;
};

} // namespace kvx
