#include "register/private_files.h"

#include <QFile>
#include <QSaveFile>

namespace kvx {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    // The mode is set on the temporary file before any byte is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("ファイルに書き込めません: ") + path + QStringLiteral("（") +
                file.errorString() + QStringLiteral("）");
        return false;
    }
    return MakeFilePrivate(path);
}

bool MakeFilePrivate(const QString& path) {
    return QFile::setPermissions(path, kOwnerOnly);
}

} // namespace kvx
