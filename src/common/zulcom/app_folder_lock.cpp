#include "zulcom/app_folder_lock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

namespace {

// A holder removes the file as it lets go, so a file locked just then may be one no longer
// in the folder: the lock counts only when the name still leads to it.
constexpr int kAttempts = 8;

// Another member of the staff group may have made the file; reading it is enough to lock.
int openLockFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

bool stillNamed(int fd, const QByteArray& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

HeldFolderLock::~HeldFolderLock() {
    // Removed while still held, so no one can lock this file and take it for the folder's.
    ::unlink(m_path.constData());
    ::close(m_descriptor);
}

AppFolderLock LockAppFolder(const QString& folder) {
    AppFolderLock result;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("kvx.lock"));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = openLockFile(path);
        if (fd < 0)
            return result;
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            result.state = errno == EWOULDBLOCK ? AppFolderLock::State::HeldElsewhere
                                                : AppFolderLock::State::Unavailable;
            ::close(fd);
            return result;
        }
        if (stillNamed(fd, path)) {
            result.state = AppFolderLock::State::Acquired;
            result.lock = std::make_unique<HeldFolderLock>(fd, path);
            return result;
        }
        ::close(fd);
    }
    return result;
}

} // namespace kvx
