#include "register/private_files.h"

#include "files/saved_file.h"
#include "zulcom/app_folder_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvx {

bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString& error) {
    // The mode is set on the temporary file before any byte is written.
    return saveFile(path, bytes, error, {DataFilePermissions(QFileInfo(path).absolutePath())});
}

bool MakePrivateFolder(const QString& folder) {
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
}

bool MakeFilePrivate(const QString& path) {
    return GiveDataFileMode(path);
}

} // namespace kvx
