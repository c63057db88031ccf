// The processes running on this machine, read from /proc, for tests that check that no
// LibreOffice is left behind.
#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace kvx::test {

struct RunningProcess {
    qint64 pid = 0;
    qint64 group = 0;
    QString commandLine; // arguments joined by blanks
};

// Every process but zombies (ended, waiting for their parent to notice).
inline QList<RunningProcess> runningProcesses() {
    QList<RunningProcess> found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& name : pids) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent group ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 3 || fields[0] == "Z")
            continue;
        QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!arguments.open(QIODevice::ReadOnly))
            continue;
        found.append({pid, fields[2].toLongLong(),
                      QString::fromUtf8(arguments.readAll().replace('\0', ' ')).trimmed()});
    }
    return found;
}

inline QList<RunningProcess> processesInGroup(qint64 group) {
    QList<RunningProcess> members;
    for (const RunningProcess& p : runningProcesses())
        if (p.group == group)
            members.append(p);
    return members;
}

} // namespace kvx::test
