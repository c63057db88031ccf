// The read-only data a package installs beside the programs (share/: the starting
// MIRALDOS.INI, the report templates, the postal dictionary). A build has none: there the
// programs' own folder is the application folder, as before.
#pragma once

#include <QString>

namespace kvx {

struct PackageData {
    // Ends with "/"; empty when the programs do not run from an installed package.
    QString folder;

    bool installed() const { return !folder.isEmpty(); }
    QString startingIni() const { return folder + QStringLiteral("MIRALDOS.INI"); }
    QString templates() const { return folder + QStringLiteral("templates/"); }
    QString postalDictionary() const { return folder + QStringLiteral("postal/json"); }
};

// The package data of programs in programFolder: its share/ when that holds the starting
// MIRALDOS.INI, else none.
PackageData FindPackageData(const QString& programFolder);

// The application folder of an installed kvx when no --home names one: HOME_PATH of the
// starting INI's [SYSTEM] (a leading "~/" is the user's home), else $XDG_DATA_HOME/kvx,
// else ~/.local/share/kvx. Ends with "/".
QString DefaultDataFolder(const PackageData& package);

} // namespace kvx
