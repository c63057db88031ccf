#include "install/package_data.h"

#include "ini/private_profile.h"

#include <QDir>
#include <QFileInfo>

namespace kvx {

namespace {

QString withSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

PackageData FindPackageData(const QString& programFolder) {
    const QString programs = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QString installedAt = QStringLiteral("/usr/lib/kvx");
    PackageData package;
    if (!programs.endsWith(installedAt))
        return package;
    const QString root = programs.chopped(installedAt.size());
    const QString share = root + QStringLiteral("/usr/share/kvx/");
    if (!QFileInfo(share).isDir())
        return package;
    package.folder = share;
    package.startingIni = root + QStringLiteral("/etc/kvx/MIRALDOS.INI");
    package.version = QVersionNumber::fromString(QStringLiteral(KVX_VERSION));
    return package;
}

QString DefaultDataFolder(const PackageData& package) {
    QString named = readProfileString(package.startingIni, QStringLiteral("SYSTEM"),
                                      QStringLiteral("HOME_PATH"))
                        .trimmed();
    if (named == u'~' || named.startsWith(QStringLiteral("~/")))
        named = QDir::homePath() + named.mid(1);
    if (!named.isEmpty())
        return withSlash(QDir(named).absolutePath());
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(QDir(base).absolutePath()) + QStringLiteral("kvx/");
}

} // namespace kvx
