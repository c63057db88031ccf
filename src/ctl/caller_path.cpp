#include "ctl/caller_path.h"

#include <QDir>

namespace kvx::ctl {

namespace {

QString& callerFolder() {
    static QString folder;
    return folder;
}

} // namespace

void rememberCallerFolder() {
    callerFolder() = QDir::currentPath();
}

QString callerPath(const QString& typed) {
    const QString from = callerFolder().isEmpty() ? QDir::currentPath() : callerFolder();
    return QDir::cleanPath(QDir(from).absoluteFilePath(typed));
}

} // namespace kvx::ctl
