// A 2 MB tmpfs on a temporary folder for the tests of saving on a full disk, unmounted when it
// goes. Mounting needs root: without it mounted() is false and why() says why.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kvx::test {

class SmallDisk {
public:
    SmallDisk() {
        if (!m_dir.isValid())
            return;
        m_mounted = ::mount("none", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            "size=2m") == 0;
        if (!m_mounted)
            m_why = qt_error_string(errno);
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }

    // Takes every free byte.
    void fill() const {
        const int fd = ::open(QFile::encodeName(fillFile()).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray chunk(4096, 'x');
        while (::write(fd, chunk.constData(), size_t(chunk.size())) > 0) {
        }
        ::close(fd);
    }
    void free() const { QFile::remove(fillFile()); }
    void clear() const {
        QDir dir(path());
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (QFileInfo(dir.filePath(name)).isDir())
                QDir(dir.filePath(name)).removeRecursively();
            else
                dir.remove(name);
        }
    }

private:
    QString fillFile() const { return path() + QStringLiteral("/fill"); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

} // namespace kvx::test
