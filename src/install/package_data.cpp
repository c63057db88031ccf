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
    const QString share = withSlash(QDir(programFolder).absolutePath()) + QStringLiteral("share/");
    PackageData package;
    if (QFileInfo(share + QStringLiteral("MIRALDOS.INI")).isFile())
        package.folder = share;
    return package;
}

QString DefaultDataFolder(const PackageData& package) {
    QString named = readProfileString(package.startingIni(), QStringLiteral("SYSTEM"),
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
