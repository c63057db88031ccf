#include "support/temp_app_dir.h"

#include <QDir>

namespace kvx::test {

TempAppDir::TempAppDir() {
    QDir().mkpath(path());
}

QString TempAppDir::connectString() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file(QStringLiteral("kvx.mde"));
}

} // namespace kvx::test
