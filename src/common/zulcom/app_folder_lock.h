// kvx.lock in the application folder: held by the copy of kvx that works on the database
// there, and by kvxctl while it backs the database up or puts a copy back. The lock is the
// kernel's (flock) on the file, so only a live process holds it, whichever account runs it:
// a lock file left by a crashed run does not count, and in a folder the staff share the
// file is the group's like any other.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>

namespace kvx {

// The lock, held until this goes; the file goes with it.
class HeldFolderLock {
public:
    HeldFolderLock(int descriptor, QByteArray path)
        : m_descriptor(descriptor), m_path(std::move(path)) {}
    ~HeldFolderLock();
    HeldFolderLock(const HeldFolderLock&) = delete;
    HeldFolderLock& operator=(const HeldFolderLock&) = delete;

private:
    int m_descriptor;
    QByteArray m_path;
};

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
    std::unique_ptr<HeldFolderLock> lock;
};

// Tries once, without waiting. folder ends with "/".
AppFolderLock LockAppFolder(const QString& folder);

} // namespace kvx
