#include "install/data_folder_setup.h"

#include "files/saved_file.h"
#include "ini/private_profile.h"
#include "install/template_record.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kvx {

namespace {

// A template is never seen half-copied, and a failed copy leaves the old one as it was.
bool copyReplacing(const QString& source, const QString& target, QString& error) {
    QString reason;
    if (placeFile(source, target, Placing::Copy, reason))
        return true;
    error = QStringLiteral("%1 を %2 にコピーできませんでした。\n%3").arg(source, target, reason);
    return false;
}

bool usesServer(const QString& ini) {
    const ProfileFile file = readProfileFile(ini);
    const QString database = QStringLiteral("DataBase");
    return !profileValue(file.document, database, QStringLiteral("ServerConnect")).isEmpty() ||
           profileValue(file.document, database, database).trimmed().toInt() != 0;
}

bool syncTemplate(const PackageData& package, const QString& folder, const QString& name,
                  TemplateRecordEntry& entry, DataFolderSetup& result) {
    const QString source = package.templates() + name;
    const QString target = folder + name;
    const QByteArray packaged = TemplateHash(source);
    if (packaged.isEmpty()) {
        result.error = QStringLiteral("%1 を読めません。").arg(source);
        return false;
    }
    if (!QFileInfo::exists(target)) {
        if (!copyReplacing(source, target, result.error))
            return false;
        entry.copied = packaged;
        entry.copiedVersion = package.version;
        result.templatesAdded << name;
        return true;
    }
    const QByteArray present = TemplateHash(target);
    if (present == packaged) {
        entry.copied = packaged;
        entry.copiedVersion = std::max(entry.copiedVersion, package.version);
        return true;
    }
    // The package has nothing newer than what was copied (a reinstalled older package among
    // them): the difference is the inn's edit or a newer package's template.
    if (entry.copied == packaged || package.version <= entry.copiedVersion)
        return true;
    if (!present.isEmpty() && present == entry.copied) {
        if (!copyReplacing(source, target, result.error))
            return false;
        entry.copied = packaged;
        entry.copiedVersion = package.version;
        result.templatesUpdated << name;
        return true;
    }
    if (entry.offered == packaged || package.version <= entry.offeredVersion)
        return true;
    const QString beside = folder + OfferedTemplateName(name);
    if (!copyReplacing(source, beside, result.error))
        return false;
    entry.offered = packaged;
    entry.offeredVersion = package.version;
    result.templatesOffered << beside;
    return true;
}

// The package's booking-list layouts and samples into a folder that has no import/ yet.
bool copyImportLayouts(const PackageData& package, const QString& folder, DataFolderSetup& result) {
    const QString target = folder + QStringLiteral("import/");
    if (QFileInfo::exists(target) || !QFileInfo(package.importLayouts()).isDir())
        return true;
    if (!QDir().mkpath(target)) {
        result.error = QStringLiteral("%1 を作成できませんでした。").arg(target);
        return false;
    }
    for (const QString& name : QDir(package.importLayouts()).entryList(QDir::Files, QDir::Name)) {
        if (!copyReplacing(package.importLayouts() + name, target + name, result.error))
            return false;
        result.layoutsAdded << name;
    }
    return true;
}

} // namespace

QString OfferedTemplateName(const QString& templateName) {
    const QFileInfo info(templateName);
    return info.completeBaseName() + QStringLiteral("-新版.") + info.suffix();
}

bool PrepareDataFolder(const PackageData& package, const QString& folder, DataFolderSetup& result) {
    result = DataFolderSetup{};
    if (!QFileInfo(folder).isDir()) {
        if (QFileInfo::exists(folder) || !QDir().mkpath(folder)) {
            result.error = QStringLiteral("データフォルダ %1 を作成できませんでした。").arg(folder);
            return false;
        }
        result.created = true;
    }
    const QString ini = folder + QStringLiteral("MIRALDOS.INI");
    if (!QFileInfo::exists(ini) && !copyReplacing(package.startingIni, ini, result.error))
        return false;

    const QString recordPath = TemplateRecordPath(folder);
    TemplateRecord record = ReadTemplateRecord(recordPath);
    const TemplateRecord before = record;
    const QStringList names =
        QDir(package.templates()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    bool ok = true;
    for (const QString& name : names) {
        ok = syncTemplate(package, folder, name, record[name], result);
        if (!ok)
            break;
    }
    // What was copied is remembered even when a later template failed.
    QString recordError;
    if (record != before && !WriteTemplateRecord(recordPath, record, recordError) && ok) {
        result.error = QStringLiteral("%1 を書けませんでした。\n%2").arg(recordPath, recordError);
        ok = false;
    }
    if (!ok || !copyImportLayouts(package, folder, result))
        return false;

    const QFileInfo database(folder + QStringLiteral("kvx.mde"));
    result.databaseMissing = (!database.exists() || database.size() == 0) && !usesServer(ini);
    return true;
}

QString DescribeDataFolderSetup(const DataFolderSetup& result, const QString& folder) {
    QStringList lines;
    if (result.created)
        lines << QStringLiteral("データフォルダを作成しました: %1").arg(folder);
    for (const QString& name : result.templatesUpdated)
        lines << QStringLiteral("ひな形 %1 を新しい版にしました。").arg(name);
    for (const QString& offered : result.templatesOffered)
        lines << QStringLiteral("ひな形が編集されているため置き換えず、新しい版を %1 "
                                "として置きました。")
                     .arg(offered);
    return lines.join(QStringLiteral("\n"));
}

} // namespace kvx
