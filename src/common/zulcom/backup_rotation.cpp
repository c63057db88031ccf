#include "zulcom/backup_rotation.h"

#include "zulcom/app_folder.h"
#include "zulcom/backup_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace kvx {

namespace {

// A clock a little off, or a copy made just before a time change, is not yet "ahead".
constexpr int kFutureToleranceDays = 1;

struct Copy {
    QString name;
    BackupCopy parts;
};

// The newest copy comes first and so always takes a day's place.
QStringList toRemove(std::vector<Copy> copies, const BackupRetention& keep,
                     const QSet<QString>& justMade) {
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.parts.time != b.parts.time)
            return a.parts.time > b.parts.time;
        if (a.parts.counter != b.parts.counter)
            return a.parts.counter > b.parts.counter;
        return a.name > b.name;
    });
    QSet<QDate> days;
    QSet<int> months;
    QStringList removed;
    for (const Copy& copy : copies) {
        const QDate day = copy.parts.time.date();
        const int month = day.year() * 12 + day.month();
        bool kept = justMade.contains(copy.name);
        if (!days.contains(day) && days.size() < keep.days) {
            days.insert(day);
            kept = true;
        }
        if (!months.contains(month) && (keep.months == 0 || months.size() < keep.months)) {
            months.insert(month);
            kept = true;
        }
        if (!kept)
            removed << copy.name;
    }
    return removed;
}

} // namespace

BackupRotation BackupsToRemove(const QStringList& names, const BackupRetention& keep,
                               const RotationContext& context) {
    BackupRotation rotation;
    std::vector<Copy> own;
    std::vector<Copy> hostless;
    for (const QString& name : names) {
        Copy copy{name, {}};
        if (!ParseBackupCopyName(name, copy.parts))
            continue;
        if (!copy.parts.host.isEmpty() && copy.parts.host != context.host) {
            ++rotation.otherPcCopies;
            if (!rotation.otherHosts.contains(copy.parts.host))
                rotation.otherHosts << copy.parts.host;
        } else {
            (copy.parts.host.isEmpty() ? hostless : own).push_back(copy);
        }
    }
    rotation.otherHosts.sort();
    if (rotation.shared())
        rotation.unknownPcCopies = int(hostless.size());
    else
        own.insert(own.end(), hostless.begin(), hostless.end());

    const QDateTime latest = context.now.addDays(kFutureToleranceDays);
    QMap<QString, std::vector<Copy>> byKind;
    for (const Copy& copy : own) {
        if (copy.parts.time > latest)
            ++rotation.futureNamed;
        else
            byKind[copy.parts.extension].push_back(copy);
    }
    if (keep.days <= 0)
        return rotation;
    QSet<QString> justMade;
    for (const QString& path : context.justMade)
        justMade.insert(QFileInfo(path).fileName());
    for (const std::vector<Copy>& copies : byKind)
        rotation.removed << toRemove(copies, keep, justMade);
    return rotation;
}

BackupRotation RotateBackups(const QString& folder, const BackupRetention& keep,
                             const QStringList& justMade) {
    const QString base = withTrailingSeparator(folder);
    BackupRotation rotation =
        BackupsToRemove(QDir(base).entryList(QDir::Files), keep,
                        {BackupHostTag(), QDateTime::currentDateTime(), justMade});
    QStringList removed;
    for (const QString& name : rotation.removed) {
        if (QFile::remove(base + name))
            removed << base + name;
    }
    rotation.removed = removed;
    return rotation;
}

QString FutureCopiesWarning(const BackupRotation& rotation) {
    if (rotation.futureNamed == 0)
        return {};
    return QStringLiteral("今より先の日時の名前を持つバックアップが %1 個あります。"
                          "時計が進んでいた間に作られたものと考えられるため、古いバックアップの"
                          "整理では数えず、削除もしていません。パソコンの時計を確かめ、"
                          "不要なら手で削除してください。")
        .arg(rotation.futureNamed);
}

QString SharedFolderNote(const BackupRotation& rotation) {
    if (!rotation.shared())
        return {};
    QString note = QStringLiteral("バックアップフォルダーは他のパソコン（%1）と共有されています。"
                                  "他のパソコンのバックアップ %2 個は削除していません。")
                       .arg(rotation.otherHosts.join(QStringLiteral("、")))
                       .arg(rotation.otherPcCopies);
    if (rotation.unknownPcCopies > 0)
        note += QStringLiteral("どのパソコンのものか名前から分からない古いバックアップ %1 個も"
                               "削除していません。")
                    .arg(rotation.unknownPcCopies);
    return note;
}

} // namespace kvx
