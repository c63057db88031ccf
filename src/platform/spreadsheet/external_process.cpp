#include "spreadsheet/external_process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace kvx {

QString ProcessResult::detail() const {
    const QByteArray text = errors.trimmed().isEmpty() ? output : errors;
    return QString::fromLocal8Bit(text).trimmed();
}

QString findProgram(const QString& program) {
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QProcessEnvironment environmentWith(const QStringList& entries) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : entries)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    return environment;
}

ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         std::chrono::milliseconds limit, const QStringList& environment) {
    ProcessResult result;
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environmentWith(environment));
    // A group of its own, so that a hung program can be killed with its children.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    result.started = true;
    process.closeWriteChannel();

    bool finished = false;
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        timer.start(limit);
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        finished = process.state() == QProcess::NotRunning;
    } else {
        finished = process.waitForFinished(int(limit.count()));
    }
    if (!finished) {
        result.timedOut = true;
        ::kill(-pid_t(process.processId()), SIGKILL);
        process.waitForFinished(5000);
        return result;
    }
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

} // namespace kvx
