// Runs a helper program (LibreOffice, lp, lpstat) to its end or a time limit. While it runs,
// the window keeps painting but takes no input. A program that overruns the limit is killed
// with every process it started, and none outlives this program, however this program ends.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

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

// For QProcess::setChildProcessModifier: the child leads a process group of its own, so that
// it can be killed with whatever it starts, and is killed when the thread that starts it
// ends; start it from a thread that outlives it.
std::function<void()> ownGroupDyingWithUs();

// This program's environment with `entries` ("NAME=value") added or replacing.
QProcessEnvironment environmentWith(const QStringList& entries);

// `environment` entries ("NAME=value") are added to the program's environment.
ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         std::chrono::milliseconds limit, const QStringList& environment = {});

// The program's full path: as given when it holds a "/", else found in PATH; empty when
// it is not an executable file.
QString findProgram(const QString& program);

} // namespace kvx
