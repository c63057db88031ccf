// A private CUPS server for one test: its own configuration, spool and socket in a temporary
// folder, reached through CUPS_SERVER. It keeps the documents of its jobs, and can add a
// cups-pdf queue that writes each job as a PDF.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kvx::test {

class CupsFixture {
public:
    CupsFixture() = default;
    ~CupsFixture();

    // Starts cupsd. False with the reason when this machine cannot run one.
    bool start(QString* reason);
    // Adds an enabled cups-pdf queue; makes it the default when `makeDefault`.
    bool addPdfQueue(const QString& name, bool makeDefault, QString* reason);
    // Waits until every job has completed; false after `seconds`.
    bool waitForJobs(int seconds) const;
    // The documents the server received, oldest first.
    QStringList spooledDocuments() const;
    // The folder where cups-pdf writes the PDFs of jobs sent by this user.
    static QString cupsPdfFolder();

private:
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QByteArray m_previousServer;
    bool m_hadServer = false;
    bool m_started = false;
};

} // namespace kvx::test
