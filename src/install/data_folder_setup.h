// Making the application folder of an installed kvx from its package, at every start of kvx
// and kvxctl: on the first, the folder with the starting MIRALDOS.INI and the templates;
// after an upgrade, the package's newer templates. A template the inn edited is never
// replaced: the newer one is put beside it, once. The database is not made here: the
// caller runs kvxctl init when databaseMissing says so.
#pragma once

#include "install/package_data.h"

#include <QString>
#include <QStringList>

namespace kvx {

struct DataFolderSetup {
    // The folder did not exist and was made now.
    bool created = false;
    // Template names copied because the folder had none of that name.
    QStringList templatesAdded;
    // Templates the inn had left as copied, replaced by the package's newer version.
    QStringList templatesUpdated;
    // Paths of newer package templates put beside the inn's edited ones.
    QStringList templatesOffered;
    // Booking-list layouts and samples copied into a new import/ folder.
    QStringList layoutsAdded;
    // No kvx.mde (or an empty one) while the INI names no server: kvxctl init must make it.
    bool databaseMissing = false;
    // Why the folder could not be made or filled; empty when all went well.
    QString error;
};

// The name a newer package template gets beside the inn's edited one:
// "領収書ひな形A5.xlsx" -> "領収書ひな形A5-新版.xlsx".
QString OfferedTemplateName(const QString& templateName);

// Brings folder (ending with "/") up to date with the package. The import/ folder of
// booking-list layouts is made with the package's layouts once; after that it is the inn's. False
// with result.error when something could not be written; what was done before stays done.
bool PrepareDataFolder(const PackageData& package, const QString& folder, DataFolderSetup& result);

// What the clerk or the technician is told about the setup, one point per line; empty when
// nothing worth telling happened.
QString DescribeDataFolderSetup(const DataFolderSetup& result, const QString& folder);

} // namespace kvx
