#include "zulcom/app_folder_lock.h"

namespace kvx {

AppFolderLock LockAppFolder(const QString& folder) {
    AppFolderLock result;
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("kvx.lock"));
    // Only a live process holds the lock; its age does not matter.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        result.state = AppFolderLock::State::Acquired;
        result.lock = std::move(lock);
    } else {
        result.state = lock->error() == QLockFile::LockFailedError
                           ? AppFolderLock::State::HeldElsewhere
                           : AppFolderLock::State::Unavailable;
    }
    return result;
}

} // namespace kvx
