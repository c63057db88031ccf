// Runs a helper program (LibreOffice, lp, lpstat) to its end or a time limit. While it runs,
// the window keeps painting but takes no input. A program that overruns the limit is killed
// with every process it started.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>

namespace kvx {

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
    // Standard error (or output when that is empty), trimmed, for a message.
    QString detail() const;
};

// This program's environment with `entries` ("NAME=value") added or replacing.
QProcessEnvironment environmentWith(const QStringList& entries);

// `environment` entries ("NAME=value") are added to the program's environment.
ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         std::chrono::milliseconds limit, const QStringList& environment = {});

// The program's full path: as given when it holds a "/", else found in PATH; empty when
// it is not an executable file.
QString findProgram(const QString& program);

} // namespace kvx
