#include "zulcom/app_folder_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kGroupFile = QFileDevice::ReadGroup | QFileDevice::WriteGroup;

bool statOf(const QString& path, struct stat& info) {
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

QString StaffGroupName() {
    return QStringLiteral("kvx");
}

FolderAccess AccessOf(const QString& folder) {
    struct stat info {};
    if (!statOf(folder, info) || !S_ISDIR(info.st_mode) || !(info.st_mode & S_ISGID))
        return FolderAccess::Private;
    const struct group* staff = ::getgrnam(StaffGroupName().toUtf8().constData());
    return staff && staff->gr_gid == info.st_gid ? FolderAccess::Shared : FolderAccess::Private;
}

QFileDevice::Permissions DataFilePermissions(const QString& folder) {
    return AccessOf(folder) == FolderAccess::Shared ? kOwnerFile | kGroupFile : kOwnerFile;
}

bool GiveDataFileMode(const QString& path) {
    return QFile::setPermissions(path, DataFilePermissions(QFileInfo(path).absolutePath()));
}

bool MakeDataSubfolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    const QString parent = QFileInfo(QDir::cleanPath(QDir(path).absolutePath())).path();
    struct stat above {};
    struct stat info {};
    const bool shared = AccessOf(parent) == FolderAccess::Shared && statOf(parent, above);
    if (!statOf(path, info))
        return false;
    const QByteArray name = QFile::encodeName(path);
    if (shared && info.st_gid != above.st_gid &&
        ::chown(name.constData(), uid_t(-1), above.st_gid) != 0)
        return false;
    const mode_t wanted = shared ? S_ISGID | S_IRWXU | S_IRWXG : S_IRWXU;
    // chmod, not QFile::setPermissions, which drops the setgid bit; and only when needed, as
    // another member's folder may be right but not ours to change.
    return (info.st_mode & 07777) == wanted || ::chmod(name.constData(), wanted) == 0;
}

} // namespace kvx
