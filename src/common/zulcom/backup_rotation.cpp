#include "zulcom/backup_rotation.h"

#include "zulcom/app_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace kvx {

namespace {

struct Copy {
    QString name;
    QDateTime time;
};

// The two-digit year is this century's, whatever Qt's default century for "yy" is.
QDateTime copyTime(const QString& stamp) {
    const auto part = [&](int at) { return stamp.mid(at, 2).toInt(); };
    const QDate date(2000 + part(0), part(2), part(4));
    const QTime time(part(6), part(8), part(10));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QStringList toRemove(std::vector<Copy> copies, const BackupRetention& keep) {
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.time != b.time ? a.time > b.time : a.name > b.name;
    });
    QSet<QDate> days;
    QSet<int> months;
    QStringList removed;
    for (const Copy& copy : copies) {
        const QDate day = copy.time.date();
        const int month = day.year() * 12 + day.month();
        bool kept = false;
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

QStringList BackupsToRemove(const QStringList& names, const BackupRetention& keep) {
    if (keep.days <= 0)
        return {};
    static const QRegularExpression copyName(QStringLiteral("^kvx(\\d{12})\\.(mde|dump)$"));
    QMap<QString, std::vector<Copy>> byKind;
    for (const QString& name : names) {
        const QRegularExpressionMatch match = copyName.match(name);
        if (!match.hasMatch())
            continue;
        const QDateTime time = copyTime(match.captured(1));
        if (time.isValid())
            byKind[match.captured(2)].push_back({name, time});
    }
    QStringList removed;
    for (const std::vector<Copy>& copies : byKind)
        removed << toRemove(copies, keep);
    return removed;
}

QStringList RotateBackups(const QString& folder, const BackupRetention& keep) {
    const QString base = withTrailingSeparator(folder);
    QStringList removed;
    for (const QString& name : BackupsToRemove(QDir(base).entryList(QDir::Files), keep)) {
        if (QFile::remove(base + name))
            removed << base + name;
    }
    return removed;
}

} // namespace kvx
