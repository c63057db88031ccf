// The read-only data of an installed package: the programs in <root>/usr/lib/kvx, the report
// templates and the postal dictionary in <root>/usr/share/kvx, the starting MIRALDOS.INI (a
// configuration file the administrator may edit) in <root>/etc/kvx. <root> is empty on an
// installed system and a folder where a package was unpacked elsewhere. A build has none:
// there the programs' own folder is the application folder, as before.
#pragma once

#include <QString>
#include <QVersionNumber>

namespace kvx {

struct PackageData {
    // Ends with "/"; empty when the programs do not run from an installed package.
    QString folder;
    QString startingIni;
    // The package's version: what it brings replaces only what an older package copied.
    QVersionNumber version;

    bool installed() const { return !folder.isEmpty(); }
    QString templates() const { return folder + QStringLiteral("templates/"); }
    // The layouts of travel sites' booking lists and their sample lists.
    QString importLayouts() const { return folder + QStringLiteral("import/"); }
    QString postalDictionary() const { return folder + QStringLiteral("postal/json"); }
};

// The package data of programs in programFolder: none unless it is <root>/usr/lib/kvx
// beside a <root>/usr/share/kvx.
PackageData FindPackageData(const QString& programFolder);

// The application folder of an installed kvx when no --home names one: HOME_PATH of the
// starting INI's [SYSTEM] (a leading "~/" is the user's home), else $XDG_DATA_HOME/kvx,
// else ~/.local/share/kvx. Ends with "/".
QString DefaultDataFolder(const PackageData& package);

} // namespace kvx
