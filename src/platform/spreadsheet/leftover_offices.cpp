#include "spreadsheet/leftover_offices.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <unistd.h>

namespace kvx {

namespace {

// When process `pid` started, in clock ticks since boot; -1 when it does not run (an ended
// process waiting for its parent included).
qint64 startTime(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ...": the name may hold blanks and brackets.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20 || fields[0] == "Z")
        return -1;
    return fields[19].toLongLong();
}

// A work folder's name as asciiTempPattern() makes it: "kvx-office-PID-START-XXXXXX".
const QRegularExpression& workFolderName() {
    static const QRegularExpression name(
        QStringLiteral("(?:^|/)kvx-[a-z]+-(\\d+)-(\\d+)-[A-Za-z0-9]{6}(?![A-Za-z0-9])"));
    return name;
}

// Whether `text` names work folders, and only of owners that no longer run.
bool namesOnlyOrphans(const QString& text) {
    bool named = false;
    for (auto found = workFolderName().globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch folder = found.next();
        if (startTime(folder.captured(1).toLongLong()) == folder.captured(2).toLongLong())
            return false;
        named = true;
    }
    return named;
}

} // namespace

QString workFolderOwner() {
    static const QString owner = QStringLiteral("%1-%2").arg(::getpid()).arg(startTime(::getpid()));
    return owner;
}

void endLeftoverOffices() {
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& name : pids) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!number || pid == ::getpid() || !arguments.open(QIODevice::ReadOnly))
            continue;
        if (namesOnlyOrphans(QFile::decodeName(arguments.readAll().replace('\0', '\n'))))
            ::kill(pid_t(pid), SIGKILL);
    }
    for (const QString& temp : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QDir folder(temp);
        const QStringList names =
            folder.entryList({QStringLiteral("kvx-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            if (namesOnlyOrphans(name))
                QDir(folder.filePath(name)).removeRecursively();
        }
    }
}

} // namespace kvx
