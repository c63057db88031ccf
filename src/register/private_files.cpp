#include "register/private_files.h"

#include "files/saved_file.h"

#include <QFile>

namespace kvx {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString& error) {
    // The mode is set on the temporary file before any byte is written.
    return saveFile(path, bytes, error, {kOwnerOnly});
}

bool MakeFilePrivate(const QString& path) {
    return QFile::setPermissions(path, kOwnerOnly);
}

} // namespace kvx
