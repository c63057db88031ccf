#include "support/temp_app_dir.h"

#include "data/database_file.h"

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

} // namespace kvx::test
