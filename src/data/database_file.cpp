#include "data/database_file.h"

#include <QFile>
#include <sqlite3.h>

namespace kvx {

bool CreateEmptyDatabaseFile(const QString& path, QString& error) {
    if (QFile::exists(path)) {
        error = QStringLiteral("ファイルが既に存在します: ") + path;
        return false;
    }
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc =
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Writing the header now makes the file a database even before the first table.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "CREATE TABLE kvx_new(a); DROP TABLE kvx_new;", nullptr, nullptr,
                          nullptr);
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) +
                QStringLiteral(" (") + path + u')';
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        QFile::remove(path);
    return rc == SQLITE_OK;
}

QString ConnectStringForFile(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
}

QString ConnectStringForServer(const QString& serverConnect) {
    return QStringLiteral("Provider=PostgreSQL;") + serverConnect.trimmed();
}

QString DatabasePathIn(const QString& folder) {
    return folder.endsWith(u'/') ? folder + QStringLiteral("kvx.mde")
                                 : folder + QStringLiteral("/kvx.mde");
}

QString ConnectStringForFolder(const QString& folder) {
    return ConnectStringForFile(DatabasePathIn(folder));
}

} // namespace kvx
