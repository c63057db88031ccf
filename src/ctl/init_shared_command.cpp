#include "ctl/init_shared_command.h"

#include "zulcom/app_folder_access.h"
#include "zulcom/app_folder_modes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx::ctl {

namespace {

constexpr int kAddGroupTimeoutMs = 60000;

void say(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

// The staff group's id, made as a system group when there is none; -1 (said why) when it
// cannot be had.
gid_t staffGroup() {
    const QByteArray name = StaffGroupName().toUtf8();
    if (const struct group* found = ::getgrnam(name.constData()))
        return found->gr_gid;
    QProcess add;
    add.setProcessChannelMode(QProcess::MergedChannels);
    // sudo's PATH has the system folders; su's may not.
    QString program = QStandardPaths::findExecutable(QStringLiteral("addgroup"));
    if (program.isEmpty())
        program = QStringLiteral("/usr/sbin/addgroup");
    add.start(program, {QStringLiteral("--system"), StaffGroupName()});
    const bool ran = add.waitForFinished(kAddGroupTimeoutMs) &&
                     add.exitStatus() == QProcess::NormalExit && add.exitCode() == 0;
    if (const struct group* made = ran ? ::getgrnam(name.constData()) : nullptr) {
        say(stdout, QStringLiteral("グループ %1 を作成しました。").arg(StaffGroupName()));
        return made->gr_gid;
    }
    say(stderr, QStringLiteral("kvxctl: グループ %1 を作成できませんでした（addgroup --system "
                               "%1）。%2")
                    .arg(StaffGroupName(),
                         QString::fromLocal8Bit(add.readAll()).trimmed() + add.errorString()));
    return gid_t(-1);
}

} // namespace

int initSharedCommand(const QStringList& args) {
    if (args.size() != 1 || args[0].startsWith(u'-')) {
        say(stderr, QStringLiteral("usage: kvxctl init-shared DIR"));
        return 2;
    }
    const QString folder = QDir::cleanPath(QDir(args[0]).absolutePath());
    // The group and mode go to everything below: a top folder such as / or /srv would hand
    // the whole system to the staff.
    if (folder.count(u'/') < 2) {
        say(stderr, QStringLiteral("kvxctl: %1 は共用データフォルダにできません。/srv/kvx の"
                                   "ように専用のフォルダを指定してください。")
                        .arg(folder));
        return 2;
    }
    if (::geteuid() != 0) {
        say(stderr, QStringLiteral("kvxctl: init-shared は root で実行してください（sudo kvxctl "
                                   "init-shared %1）。何も変更していません。")
                        .arg(folder));
        return 1;
    }
    const gid_t group = staffGroup();
    if (group == gid_t(-1))
        return 1;
    // Parents the staff must pass through are made open to enter, whatever root's umask.
    ::umask(S_IWGRP | S_IWOTH);
    const QByteArray name = QFile::encodeName(folder);
    if (!QDir().mkpath(folder) || ::chown(name.constData(), uid_t(-1), group) != 0 ||
        ::chmod(name.constData(), S_ISGID | S_IRWXU | S_IRWXG) != 0) {
        say(stderr, QStringLiteral("kvxctl: %1 を作成できないか、グループ %2 に設定できません"
                                   "でした。")
                        .arg(folder, StaffGroupName()));
        return 1;
    }
    const FolderModes modes = BringFolderModes(folder, FolderAccess::Shared, false);
    if (!modes.notMended.isEmpty()) {
        say(stderr, QStringLiteral("kvxctl: 次のファイルの権限を設定できませんでした:\n") +
                        modes.notMended.join(u'\n'));
        return 1;
    }
    say(stdout, QStringLiteral("%1 をグループ %2 で共用するデータフォルダにしました（2770）。\n"
                               "店のアカウントは「sudo adduser ユーザー名 %2」でグループに加え、"
                               "ログインし直してください。\n"
                               "パッケージの MIRALDOS.INI の [SYSTEM] に HOME_PATH=%1 と書くと、"
                               "どのアカウントの kvx もこのフォルダを使います。")
                    .arg(folder, StaffGroupName()));
    return 0;
}

} // namespace kvx::ctl
