#include "zulcom/server_backup.h"

#include "data/adodb001.h"
#include "data/database_file.h"
#include "zulcom/app_folder.h"
#include "zulcom/backup_names.h"
#include "zulcom/database_copy.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>

namespace kvx {

namespace {

// The newest installed client program, else the one on the PATH.
QString clientProgram(const QString& name) {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString program =
            QStringLiteral("/usr/lib/postgresql/") + *it + QStringLiteral("/bin/") + name;
        if (QFile::exists(program))
            return program;
    }
    return name;
}

bool runClient(const QString& name, const QStringList& arguments, QString& error) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(clientProgram(name), arguments);
    if (!process.waitForStarted()) {
        error = name + QStringLiteral(" を起動できませんでした。");
        return false;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = name + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()).trimmed();
        return false;
    }
    return true;
}

// Other sessions on the same database, counted through a session of our own.
bool otherTerminals(const QString& serverConnect, qint64& others, QString& error) {
    ADODB001 session;
    session.PL_CONSTRXX(ConnectStringForServer(serverConnect));
    if (!session.GF_ADOOPENX()) {
        error = QStringLiteral("サーバーに接続できませんでした。");
        return false;
    }
    std::unique_ptr<RecordSet> rs;
    QString sql = QStringLiteral("SELECT count(*) AS N FROM pg_stat_activity WHERE datname = "
                                 "current_database() AND pid <> pg_backend_pid()");
    qint32 flag = 0;
    if (!session.GF_ADOSQOPN(rs, sql, flag)) {
        error = QStringLiteral("サーバーの接続状況を読めませんでした。");
        return false;
    }
    others = rs->value(u"N").toInt64();
    return true;
}

} // namespace

bool DumpServerDatabase(const QString& serverConnect, const QString& backupFolder, QString& written,
                        QString& error) {
    if (!QDir().mkpath(backupFolder)) {
        error = QStringLiteral("バックアップ先のフォルダ %1 を作成できません。").arg(backupFolder);
        return false;
    }
    const QString target = NewBackupCopyPath(withTrailingSeparator(backupFolder),
                                             QDateTime::currentDateTime(), QStringLiteral("dump"));
    // Written aside first: a failed dump never leaves a truncated archive under the name.
    // What a killed dump left aside goes now.
    RemoveAbandonedFiles(backupFolder, {QStringLiteral("*.dump.partial")});
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!runClient(QStringLiteral("pg_dump"),
                   {QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial,
                    QStringLiteral("--dbname=") + serverConnect},
                   error)) {
        QFile::remove(partial);
        return false;
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        error = QStringLiteral("%1 に書き込めませんでした。").arg(target);
        return false;
    }
    written = target;
    return true;
}

bool RestoreServerDatabase(const QString& serverConnect, const QString& archive, QString& error) {
    if (!QFile::exists(archive)) {
        error = QStringLiteral("%1 がありません。").arg(archive);
        return false;
    }
    // The archive must be readable before anything on the server is touched.
    if (!runClient(QStringLiteral("pg_restore"), {QStringLiteral("--list"), archive}, error))
        return false;
    qint64 others = 0;
    if (!otherTerminals(serverConnect, others, error))
        return false;
    if (others > 0) {
        error = QStringLiteral("%1 other terminal(s) are connected to the database; close kvx "
                               "on every terminal first.")
                    .arg(others);
        return false;
    }
    return runClient(QStringLiteral("pg_restore"),
                     {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                      QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
                      QStringLiteral("--exit-on-error"),
                      QStringLiteral("--dbname=") + serverConnect, archive},
                     error);
}

} // namespace kvx
