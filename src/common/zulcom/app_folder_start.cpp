#include "zulcom/app_folder_start.h"

#include "zulcom/app_folder_access.h"
#include "zulcom/app_folder_modes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvx {

namespace {

constexpr qsizetype kNamedFiles = 5;

QString accountName() {
    const struct passwd* account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid());
}

// Root may use any folder; anyone else needs the group among the process's groups, which
// are fixed at login.
bool inStaffGroup() {
    if (::geteuid() == 0)
        return true;
    const struct group* staff = ::getgrnam(StaffGroupName().toUtf8().constData());
    if (!staff)
        return false;
    if (::getegid() == staff->gr_gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(count > 0 ? count : 0));
    if (count > 0 && ::getgroups(count, groups.data()) != count)
        return false;
    for (const gid_t group : groups)
        if (group == staff->gr_gid)
            return true;
    return false;
}

// The folder the missing data folder would be made in: the nearest one that exists.
// The nearest folder above `folder` (or itself) that exists. QDir::cdUp() stays put when the
// parent is missing too, so the path is walked as text.
QString existingAncestor(const QString& folder) {
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

bool sameFolder(const QString& a, const QString& b) {
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

QString namedFiles(const QStringList& paths) {
    QStringList named = paths.mid(0, kNamedFiles);
    if (paths.size() > kNamedFiles)
        named << QStringLiteral("他%1件").arg(paths.size() - kNamedFiles);
    return named.join(QStringLiteral("\n"));
}

QString noticeOf(const FolderModes& modes, FolderAccess access, const QString& folder) {
    const QString shown = QDir::cleanPath(folder);
    const QString group = StaffGroupName();
    QStringList lines;
    if (modes.closed > 0)
        lines << (access == FolderAccess::Shared
                      ? QStringLiteral("データフォルダ（%1）をグループ %2 以外の利用者から読めない"
                                       "ように設定しました。")
                            .arg(shown, group)
                      : QStringLiteral("データフォルダ（%1）を他の利用者から読めないように設定し"
                                       "ました。")
                            .arg(shown));
    if (!modes.notMended.isEmpty())
        lines << (access == FolderAccess::Shared
                      ? QStringLiteral("データフォルダ（%1）に、別のアカウントが作ったためこの"
                                       "アカウントでは権限を直せないファイルがあります。管理者が"
                                       "「sudo kvxctl init-shared %1」を実行してください。")
                            .arg(shown)
                      : QStringLiteral("データフォルダ（%1）に、別のアカウントのものでこの"
                                       "アカウントでは他の利用者から読めないようにできない"
                                       "ファイルがあります。管理者が「sudo chown -R %2: %1」で"
                                       "持ち主を直してください。")
                            .arg(shown, accountName()))
              << namedFiles(modes.notMended);
    return lines.join(QStringLiteral("\n"));
}

} // namespace

AppFolderStart BeginAppFolderUse(const QString& folder, const QString& programFolder) {
    AppFolderStart start;
    const FolderAccess access = AccessOf(folder);
    ::umask(access == FolderAccess::Shared ? S_IRWXO : S_IRWXG | S_IRWXO);
    const QString shown = QDir::cleanPath(folder);
    if (access == FolderAccess::Shared && !inStaffGroup()) {
        start.refusal = QStringLiteral("このデータフォルダ（%1）はグループ %2 の利用者だけが使え"
                                       "ます。このアカウント（%3）はグループ %2 に入っていません。"
                                       "管理者が「sudo adduser %3 %2」でグループに加えたあと、"
                                       "ログインし直してください。")
                            .arg(shown, StaffGroupName(), accountName());
        return start;
    }
    if (!QFileInfo(folder).exists()) {
        const QString above = existingAncestor(folder);
        if (::access(QFile::encodeName(above).constData(), W_OK | X_OK) != 0)
            start.refusal = QStringLiteral("データフォルダ（%1）がなく、このアカウントでは作れ"
                                           "ません。店のアカウントで共用するフォルダは、管理者が"
                                           "「sudo kvxctl init-shared %1」で作ります。")
                                .arg(shown);
        return start;
    }
    const FolderModes modes = BringFolderModes(folder, access, sameFolder(folder, programFolder));
    start.notice = noticeOf(modes, access, folder);
    return start;
}

} // namespace kvx
