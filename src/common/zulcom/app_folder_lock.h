// kvx.lock in the application folder: held by the copy of kvx that works on the database
// there, and by kvxctl while it backs the database up or puts a copy back. Only a live
// process holds it; a lock file left by a crashed run does not count.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace kvx {

struct AppFolderLock {
    enum class State {
        Acquired,
        // A live process (another copy of kvx, or kvxctl) holds it.
        HeldElsewhere,
        // No lock can be made in the folder at all (read-only, missing).
        Unavailable,
    };
    State state = State::Unavailable;
    // Held while it lives; null unless Acquired.
    std::unique_ptr<QLockFile> lock;
};

// Tries once, without waiting. folder ends with "/".
AppFolderLock LockAppFolder(const QString& folder);

} // namespace kvx
