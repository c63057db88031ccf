// Renders a long printout made of parts (chunks: a hundred postcards, a hundred pages of a
// report) on two LibreOffices at once and joins their PDFs, in order, into one file, so the
// printout is still one job. A chunk is a workbook of its own, filled only when a renderer is
// free for it: neither this program nor LibreOffice ever holds the whole printout, and memory
// stays bounded by the chunk size whatever the length.
//
// The renderers are warm LibreOffices of the job's own (each with its private profile), each
// driven from a thread of its own: a conversion blocks, and a thread per renderer keeps it so
// while the calling thread fills the next chunk and keeps the progress window alive.
//
// Nothing is written to the PDF asked for unless every chunk was rendered and joined; a
// failed or cancelled job leaves no file behind.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace kvx {

class ChunkedRenderer {
public:
    enum class Outcome { Done, Failed, Cancelled };
    // Writes chunk `index` (from 0) as a workbook into `folder` (empty, the chunk's own) and
    // returns the workbook's path; empty with `error` set when it could not.
    using Fill = std::function<QString(int index, const QString& folder, QString& error)>;
    // Called after each chunk rendered, `done` of `total`; false cancels the job.
    using Progress = std::function<bool(int done, int total)>;

    // LibreOffice's program ("soffice" from PATH unless set).
    void setProgram(const QString& program) { m_program = program; }
    // The time limit of each chunk's conversion.
    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // How many LibreOffices render at once.
    void setRenderers(int count) { m_renderers = count < 1 ? 1 : count; }

    // Renders `chunks` chunks into `pdfPath`. Failed: errorString() tells why in Japanese.
    Outcome render(int chunks, const Fill& fill, const QString& pdfPath,
                   const Progress& progress = {});
    QString errorString() const { return m_error; }

private:
    QString m_program = QStringLiteral("soffice");
    std::chrono::milliseconds m_limit = std::chrono::seconds(120);
    int m_renderers = 2;
    QString m_error;
};

} // namespace kvx
