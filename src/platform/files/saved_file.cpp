#include "files/saved_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

namespace {

constexpr qsizetype kCopyChunk = 1 << 20;

// The file a write replaces: the target of a link, so the link stays.
QString resolvedTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return info.absoluteFilePath();
}

mode_t modeOf(QFileDevice::Permissions permissions) {
    const struct {
        QFileDevice::Permission permission;
        mode_t mode;
    } bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& bit : bits)
        if (permissions.testFlag(bit.permission))
            mode |= bit.mode;
    return mode;
}

bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The new content of one target, written beside it. Gone again unless it took the target's
// name.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const QString& target) : m_target(QFile::encodeName(target)) {}
    ~TemporaryBeside() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    // Creates the file with the mode asked for, else the target's, else the usual one.
    bool open(const SavedFileOptions& options) {
        const QFileInfo info(QFile::decodeName(m_target));
        const QByteArray stem =
            QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName());
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray name = stem + '.' +
                                    QByteArray::number(QRandomGenerator::global()->generate(), 16) +
                                    ".tmp";
            m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_name = name;
                break;
            }
            if (errno != EEXIST)
                return false;
        }
        if (m_fd < 0)
            return false;
        struct stat current {};
        if (options.permissions)
            return ::fchmod(m_fd, modeOf(*options.permissions)) == 0;
        if (::stat(m_target.constData(), &current) == 0)
            return ::fchmod(m_fd, current.st_mode & 07777) == 0;
        return true;
    }

    bool write(const char* data, qint64 size) { return writeAll(m_fd, data, size); }

    // Synced to the disk, then renamed over the target.
    bool commit() {
        if (::fsync(m_fd) != 0)
            return false;
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 || ::rename(m_name.constData(), m_target.constData()) != 0)
            return false;
        m_name.clear();
        syncFolderOf(m_target);
        return true;
    }

    // The rename is done by then: a folder the system will not sync changes nothing.
    static void syncFolderOf(const QByteArray& file) {
        const QByteArray folder =
            QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

private:
    QByteArray m_target;
    QByteArray m_name;
    int m_fd = -1;
};

bool syncFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// A folder whose files take its group (setgid) is one a group shares: a file renamed into it
// becomes the group's, with the owner's read and write, as one made there would.
bool joinFolderGroup(const QByteArray& file, const QByteArray& target) {
    struct stat folder {};
    struct stat info {};
    const QByteArray folderName =
        QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    if (::stat(folderName.constData(), &folder) != 0 || !(folder.st_mode & S_ISGID))
        return true;
    if (::stat(file.constData(), &info) != 0)
        return false;
    const mode_t shared = (info.st_mode & 07777) | ((info.st_mode & (S_IRUSR | S_IWUSR)) >> 3);
    return (info.st_gid == folder.st_gid ||
            ::chown(file.constData(), uid_t(-1), folder.st_gid) == 0) &&
           ::chmod(file.constData(), shared) == 0;
}

// The finished file renamed into place: only on the same file system, and synced first so
// the name never points at content still in memory.
bool renameInto(const QByteArray& finished, const QByteArray& target,
                const SavedFileOptions& options) {
    if (!joinFolderGroup(finished, target) ||
        (options.permissions && ::chmod(finished.constData(), modeOf(*options.permissions)) != 0))
        return false;
    if (!syncFile(finished) || ::rename(finished.constData(), target.constData()) != 0)
        return false;
    TemporaryBeside::syncFolderOf(target);
    return true;
}

QString readError(const QFile& file) {
    return QStringLiteral("ファイル（%1）を読み込めません: %2")
        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}

} // namespace

QString noSpaceMessage(const QString& folder) {
    return QStringLiteral("ディスクの空きが不足しています（%1）。")
        .arg(QDir::toNativeSeparators(folder));
}

QString savedFileError(int errorNumber, const QString& path) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return noSpaceMessage(folder);
    case EACCES:
    case EPERM:
        return QStringLiteral("フォルダ（%1）に書き込む権限がありません。").arg(folder);
    case EROFS:
        return QStringLiteral("フォルダ（%1）は読み取り専用のため書き込めません。").arg(folder);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("保存先のフォルダ（%1）がありません。").arg(folder);
    default:
        return QStringLiteral("ファイル（%1）を保存できません: %2")
            .arg(QDir::toNativeSeparators(path), systemErrorWords(errorNumber));
    }
}

QString systemErrorWords(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("フォルダまたはファイルがありません");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空きが不足しています");
    case EACCES:
    case EPERM:
        return QStringLiteral("権限がありません");
    case EROFS:
        return QStringLiteral("読み取り専用です");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("使用中です");
    case EXDEV:
        return QStringLiteral("別のディスクへは移せません");
    default:
        return QStringLiteral("システムエラー %1").arg(errorNumber);
    }
}

bool saveFile(const QString& path, const QByteArray& bytes, QString& error,
              const SavedFileOptions& options) {
    const QString target = resolvedTarget(path);
    TemporaryBeside file(target);
    if (!file.open(options) || !file.write(bytes.constData(), bytes.size()) || !file.commit()) {
        error = savedFileError(errno, path);
        return false;
    }
    return true;
}

bool folderWritable(const QString& folder, QString& error) {
    const QString probe = QDir(folder).filePath(QStringLiteral("kvx-probe"));
    TemporaryBeside file(probe);
    if (!file.open({})) {
        error = savedFileError(errno, probe);
        return false;
    }
    return true;
}

bool placeFile(const QString& finished, const QString& target, Placing placing, QString& error,
               const SavedFileOptions& options) {
    const QString resolved = resolvedTarget(target);
    const QByteArray finishedName = QFile::encodeName(finished);
    if (placing == Placing::Move) {
        if (renameInto(finishedName, QFile::encodeName(resolved), options))
            return true;
        // Another file system: copied like any content, then the finished file goes.
        if (errno != EXDEV) {
            error = savedFileError(errno, target);
            return false;
        }
    }
    QFile source(finished);
    if (!source.open(QIODevice::ReadOnly)) {
        error = readError(source);
        return false;
    }
    TemporaryBeside file(resolved);
    if (!file.open(options)) {
        error = savedFileError(errno, target);
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            error = readError(source);
            return false;
        }
        if (!file.write(chunk.constData(), chunk.size())) {
            error = savedFileError(errno, target);
            return false;
        }
    }
    if (!file.commit()) {
        error = savedFileError(errno, target);
        return false;
    }
    if (placing == Placing::Move)
        QFile::remove(finished);
    return true;
}

} // namespace kvx
