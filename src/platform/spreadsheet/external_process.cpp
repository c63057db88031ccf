#include "spreadsheet/external_process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace kvx {

namespace {

// Never 0: that would be this program's own group.
void killGroup(pid_t group) {
    if (group > 1)
        ::kill(-group, SIGKILL);
}

} // namespace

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

std::function<void()> ownGroupDyingWithUs() {
    const pid_t parent = ::getpid();
    return [parent] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // We may have ended before the line above took effect.
        if (::getppid() != parent)
            ::_exit(127);
    };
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
    process.setChildProcessModifier(ownGroupDyingWithUs());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    result.started = true;
    // Kept, as processId() is 0 once the program has ended.
    const pid_t group = pid_t(process.processId());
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
        killGroup(group);
        process.waitForFinished(5000);
        return result;
    }
    // Whatever it started and left running goes with it.
    killGroup(group);
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

} // namespace kvx
