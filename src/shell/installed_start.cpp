#include "installed_start.h"

#include "install/data_folder_setup.h"
#include "messages/message_box.h"
#include "zulcom/app_folder.h"

#include <QApplication>
#include <QProcess>

namespace kvx {

namespace {

// The same database kvxctl init makes, by kvxctl itself. Its own words when it fails.
bool createDatabase(const PackageData& package, const QString& programFolder, QString& error) {
    QProcess init;
    init.setProcessChannelMode(QProcess::MergedChannels);
    init.start(withTrailingSeparator(programFolder) + QStringLiteral("kvxctl"),
               {QStringLiteral("--home"), appFolder(), QStringLiteral("init"),
                QStringLiteral("--postal"), package.postalDictionary()});
    const bool finished = init.waitForFinished(-1);
    if (finished && init.exitStatus() == QProcess::NormalExit && init.exitCode() == 0)
        return true;
    error = finished ? QString::fromUtf8(init.readAll()).trimmed() : init.errorString();
    return false;
}

} // namespace

bool PrepareInstalledAppFolder(const PackageData& package, const QString& programFolder) {
    DataFolderSetup setup;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ready = PrepareDataFolder(package, appFolder(), setup);
    QString error = setup.error;
    const bool databaseMade = ready && setup.databaseMissing;
    if (databaseMade)
        ready = createDatabase(package, programFolder, error);
    QApplication::restoreOverrideCursor();
    if (!ready) {
        showMessage(QStringLiteral("データフォルダ %1 を準備できませんでした。\r\n%2")
                        .arg(appFolder(), error),
                    MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    QString told = DescribeDataFolderSetup(setup, appFolder());
    if (databaseMade)
        told += QStringLiteral("\nデータベースを作成しました（初期マスタ入り）。");
    if (!told.isEmpty())
        showMessage(told.trimmed().replace(u'\n', QStringLiteral("\r\n")), MsgButtons::Ok,
                    MsgIcon::Information);
    return true;
}

} // namespace kvx
