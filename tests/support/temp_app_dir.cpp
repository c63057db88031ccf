#include "support/temp_app_dir.h"

#include <QDir>

namespace kvx::test {

TempAppDir::TempAppDir() {
    QDir().mkpath(path());
}

QString TempAppDir::connectString() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
           file(QStringLiteral("kvx.mde"));
}

} // namespace kvx::test

#include <sqlite3.h>

namespace kvx::test {

bool createEmptyDatabase(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc =
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "CREATE TABLE kvx_init(a); DROP TABLE kvx_init;", nullptr, nullptr,
                          nullptr);
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

} // namespace kvx::test
