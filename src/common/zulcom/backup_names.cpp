#include "zulcom/backup_names.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace kvx {

namespace {

// A host name can be up to 253 characters; a label's 63 keep the names short.
constexpr qsizetype kMaxHostTag = 63;

// The two-digit year is this century's, whatever Qt's default century for "yy" is.
QDateTime stampTime(const QString& stamp) {
    const auto part = [&](int at) { return stamp.mid(at, 2).toInt(); };
    const QDate date(2000 + part(0), part(2), part(4));
    const QTime time(part(6), part(8), part(10));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace

QString BackupHostTag() {
    return BackupHostTag(QSysInfo::machineHostName());
}

QString BackupHostTag(const QString& hostName) {
    QString tag;
    for (const QChar c : hostName) {
        const bool plain = c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-');
        tag += plain ? c : u'-';
    }
    while (tag.startsWith(u'-'))
        tag.remove(0, 1);
    while (tag.endsWith(u'-'))
        tag.chop(1);
    if (tag.isEmpty() || !tag.front().isLetter())
        tag.prepend(QStringLiteral("pc"));
    return tag.left(kMaxHostTag);
}

QString BackupCopyName(const QDateTime& time, const QString& host, const QString& extension) {
    return QStringLiteral("kvx") + time.toString(QStringLiteral("yyMMddHHmmss")) + u'-' + host +
           u'.' + extension;
}

QString NewBackupCopyPath(const QString& folder, const QDateTime& time, const QString& extension) {
    const QString name = BackupCopyName(time, BackupHostTag(), extension);
    const QString stem = name.chopped(extension.size() + 1);
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(folder + candidate); ++n)
        candidate = stem + u'_' + QString::number(n) + u'.' + extension;
    return folder + candidate;
}

bool ParseBackupCopyName(const QString& name, BackupCopy& copy) {
    static const QRegularExpression pattern(QStringLiteral(
        "^kvx(\\d{12})(?:-([A-Za-z][A-Za-z0-9-]*)(?:_([1-9]\\d{0,5}))?)?\\.(mde|dump)$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    const QDateTime time = stampTime(match.captured(1));
    if (!time.isValid())
        return false;
    copy.time = time;
    copy.host = match.captured(2);
    copy.counter = match.hasCaptured(3) ? match.captured(3).toInt() : 1;
    copy.extension = match.captured(4);
    return true;
}

} // namespace kvx
