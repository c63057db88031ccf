// Runs the built kvxctl on an application folder and collects what it printed.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kvx::test {

struct CtlRun {
    QProcess::ExitStatus status;
    int exitCode;
    QString out;
    QString err;
};

// input goes to standard input; extraEnvironment entries ("NAME=value") are added to ours.
CtlRun runKvxctl(const QString& home, const QStringList& args, const QByteArray& input = {},
                 const QStringList& extraEnvironment = {});

} // namespace kvx::test
