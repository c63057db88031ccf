#include "register/passport_images.h"

#include "files/saved_file.h"
#include "register/passport_image_data.h"
#include "zulcom/app_folder.h"
#include "zulcom/app_folder_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace kvx {

namespace {

// Photos from phones run to a few MB; a scan at 600 dpi may be larger.
constexpr qint64 kLargestImage = 64 * 1024 * 1024;

bool plainName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." &&
           name != u"..";
}

QString randomName(const QByteArray& format) {
    QRandomGenerator* random = QRandomGenerator::system();
    QString name;
    for (int i = 0; i < 4; ++i)
        name += QStringLiteral("%1").arg(random->generate(), 8, 16, QChar(u'0'));
    return name + u'.' + QString::fromLatin1(format == "jpeg" ? QByteArray("jpg") : format);
}

bool ensureFolder(QString& error) {
    const QString folder = PassportFolder();
    // The register folder too: it holds nothing but the guests' papers.
    if (!MakeDataSubfolder(QFileInfo(folder).path()) || !MakeDataSubfolder(folder)) {
        error = QStringLiteral("旅券の写しの保存先フォルダを作成できないか、権限を設定できません。"
                               "\n") +
                folder;
        return false;
    }
    return true;
}

} // namespace

QString PassportFolder() {
    return appFolder() + QStringLiteral("register/passports");
}

QString PassportImagePath(const QString& fileName) {
    return PassportFolder() + u'/' + fileName;
}

StoredImage StorePassportImage(const QString& sourcePath) {
    StoredImage result;
    QFile source(sourcePath);
    if (!QFileInfo(sourcePath).isFile() || !source.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("画像ファイルを読み込めません。\n") + sourcePath;
        return result;
    }
    if (source.size() > kLargestImage) {
        result.error = QStringLiteral("画像ファイルが大きすぎます（64MBまで）。\n") + sourcePath;
        return result;
    }
    const QByteArray bytes = source.readAll();
    source.close();
    const std::optional<PassportImageData> image = PreparePassportImage(bytes);
    if (!image) {
        result.error =
            QStringLiteral("画像ファイルではないか、壊れているため取り込めません。\n") + sourcePath;
        return result;
    }
    if (!ensureFolder(result.error))
        return result;
    const QString name = randomName(image->format);
    QString error;
    if (!saveFile(PassportImagePath(name), image->bytes, error,
                  {DataFilePermissions(PassportFolder())})) {
        result.error = QStringLiteral("旅券の写しを保存できません。\n") + error;
        return result;
    }
    result.fileName = name;
    return result;
}

void RemovePassportImages(const QStringList& fileNames) {
    for (const QString& name : fileNames) {
        if (plainName(name))
            QFile::remove(PassportImagePath(name));
    }
}

} // namespace kvx
