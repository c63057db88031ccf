#include "zulcom/app_folder_modes.h"

#include <QDir>
#include <QFile>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

namespace {

constexpr mode_t kPermissionBits = 07777;

class ModeWalk {
public:
    ModeWalk(FolderAccess access, FolderModes& result) : m_access(access), m_result(result) {
        if (access == FolderAccess::Shared)
            if (const struct group* staff = ::getgrnam(StaffGroupName().toUtf8().constData()))
                m_group = staff->gr_gid;
    }

    void folder(const QString& path, bool keepMode) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return;
        if (!keepMode)
            bring(path, info);
        const QDir dir(path);
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString entry = dir.filePath(name);
            struct stat inner {};
            if (::lstat(QFile::encodeName(entry).constData(), &inner) != 0)
                continue;
            if (S_ISDIR(inner.st_mode))
                folder(entry, false);
            else if (S_ISREG(inner.st_mode) && !(inner.st_mode & S_IXUSR))
                bring(entry, inner);
        }
    }

private:
    mode_t wantedMode(const struct stat& info) const {
        const mode_t mode = info.st_mode & kPermissionBits;
        if (m_access == FolderAccess::Private)
            return mode & ~mode_t(S_IRWXG | S_IRWXO);
        const mode_t group = S_ISDIR(info.st_mode) ? S_ISGID | S_IRWXG | S_IRWXU
                                                   : S_IRGRP | S_IWGRP | S_IRUSR | S_IWUSR;
        return (mode & ~mode_t(S_IRWXO)) | group;
    }

    void bring(const QString& path, const struct stat& info) {
        const mode_t mode = info.st_mode & kPermissionBits;
        const mode_t wanted = wantedMode(info);
        const bool regroup = m_access == FolderAccess::Shared && info.st_gid != m_group;
        if (mode == wanted && !regroup)
            return;
        const QByteArray name = QFile::encodeName(path);
        // The group first: a chown may drop the setgid bit that the chmod then sets.
        const bool mended = (!regroup || ::chown(name.constData(), uid_t(-1), m_group) == 0) &&
                            ::chmod(name.constData(), wanted) == 0;
        if (!mended) {
            m_result.notMended << path;
            return;
        }
        const mode_t outside = m_access == FolderAccess::Private ? S_IRWXG | S_IRWXO : S_IRWXO;
        if (mode & outside & ~wanted)
            ++m_result.closed;
    }

    FolderAccess m_access;
    FolderModes& m_result;
    gid_t m_group = gid_t(-1);
};

} // namespace

FolderModes BringFolderModes(const QString& folder, FolderAccess access, bool keepFolderMode) {
    FolderModes result;
    ModeWalk(access, result).folder(QDir::cleanPath(folder), keepFolderMode);
    return result;
}

} // namespace kvx
