// One LibreOffice kept running for the life of the program, so that a printout costs a
// conversion rather than a start of LibreOffice. A small python3-uno helper (built into the
// program) starts LibreOffice with a private profile, holds the connection to it and converts
// one workbook per request; its standard input and output are the only link. When the
// program ends the helper closes LibreOffice; when it is killed, the helper and LibreOffice
// are killed with it, and what a kill leaves anyway is ended at the next start of a service.
//
// A service that died is started again at the next conversion; one that overruns a
// conversion's time limit is killed with LibreOffice. The caller then falls back to a
// conversion of its own (see PdfRenderer).
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

class QProcess;

namespace kvx {

class OfficeService {
public:
    // `office` is LibreOffice's program (a full path).
    explicit OfficeService(QString office);
    ~OfficeService();
    OfficeService(const OfficeService&) = delete;
    OfficeService& operator=(const OfficeService&) = delete;

    // The program's one service for `office`, made at the first call and stopped when the
    // application object ends.
    static OfficeService& forProgram(const QString& office);
    // Whether PdfRenderer uses the shared services (on unless switched off, for comparison).
    static bool warmRendering();
    static void setWarmRendering(bool on);
    // Stops every shared service; true when one was running.
    static bool stopAll();

    // The python3 that has python3-uno (the system's, whatever PATH says).
    void setInterpreter(const QString& program) { m_interpreter = program; }
    // LibreOffice keeps the memory a large printout needed; when it holds more than this
    // after a conversion, it is started afresh.
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }

    // Starts the service in the background if it is not running; returns at once.
    void start();
    // Closes LibreOffice and the helper, then kills what is left of them.
    void stop();
    bool running() const;
    // The process group of the helper and LibreOffice while running, else 0.
    qint64 processGroup() const;

    enum class Outcome { Done, Unavailable, Failed, TimedOut };
    // Converts `workbook` into `pdf` (paths in plain ASCII) within `limit`, the start of the
    // service included. Unavailable: the service could not be started or was busy; Failed:
    // LibreOffice could not convert this file (detail() tells its own text).
    Outcome convert(const QString& workbook, const QString& pdf, std::chrono::milliseconds limit);
    QString detail() const { return m_detail; }

private:
    enum class Reply { Line, Ended, TimedOut };
    bool ensureReady(const QDeadlineTimer& deadline);
    Reply readLine(const QDeadlineTimer& deadline, QByteArray& line);
    void waitForOutput(const QDeadlineTimer& deadline);
    void kill();
    qint64 residentBytes() const;

    QString m_office;
    QString m_interpreter = QStringLiteral("/usr/bin/python3");
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QProcess> m_process;
    QString m_pipe; // the name LibreOffice accepts connections under
    qint64 m_group = 0;
    qint64 m_officePid = 0;
    qint64 m_memoryLimit = qint64(512) << 20;
    bool m_ready = false;
    bool m_busy = false;
    int m_failedStarts = 0;
    QString m_detail;
};

} // namespace kvx
