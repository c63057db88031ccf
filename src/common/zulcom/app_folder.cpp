#include "zulcom/app_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace kvx {

namespace {

QString& folderSetAtStart() {
    static QString folder;
    return folder;
}

} // namespace

QString appFolder() {
    const QString& folder = folderSetAtStart();
    return folder.isEmpty() ? withTrailingSeparator(QCoreApplication::applicationDirPath())
                            : folder;
}

void setAppFolder(const QString& folder) {
    folderSetAtStart() = withTrailingSeparator(QDir(folder).absolutePath());
}

QString withTrailingSeparator(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace kvx
