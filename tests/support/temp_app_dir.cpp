#include "support/temp_app_dir.h"

#include "data/adodb001.h"
#include "data/database_file.h"
#include "data/schema.h"

#include <QDir>

namespace kvx::test {

TempAppDir::TempAppDir() {
    QDir().mkpath(path());
}

QString TempAppDir::connectString() const {
    return ConnectStringForFolder(path());
}

bool createEmptyDatabase(const QString& path) {
    QString error;
    return CreateEmptyDatabaseFile(path, error);
}

bool createKvxDatabase(const QString& path) {
    if (!createEmptyDatabase(path))
        return false;
    ADODB001 db;
    db.PL_CONSTRXX(ConnectStringForFile(path));
    // One transaction: one write to disk instead of one per table.
    return db.GF_ADOOPENX() && db.GF_ADOTRANS() && CreateSchema(db) && db.GF_ADOCOMIT() &&
           db.GF_ADOCLOSE();
}

} // namespace kvx::test
