// What becomes a passport copy: small pictures as they are, large ones scaled down to a
// readable size instead of refused, and files cut short refused instead of kept half grey.
#include "register/passport_image_data.h"
#include "register/passport_images.h"
#include "support/temp_app_dir.h"
#include "zulcom/app_folder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

using namespace kvx;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Noise, so that half of the file is half of the picture.
QImage noisy(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

QByteArray firstHalf(const QByteArray& bytes) {
    return bytes.left(bytes.size() / 2);
}

TEST(PassportImage, LargePicturesAreScaledAndCutFilesRefused) {
    const QByteArray smallPng = encoded(noisy(300, 200), "PNG");
    const struct {
        const char* what;
        QByteArray bytes;
        bool stored;
        QByteArray format;
        QSize size; // empty: the file is kept byte for byte
    } cases[] = {
        {"small photo", smallPng, true, "png", {}},
        {"48-megapixel photo", encoded(solid(8000, 6000), "JPEG"), true, "jpeg", {2000, 1500}},
        {"600 dpi A4 scan", encoded(solid(4960, 7016), "PNG"), true, "png", {1413, 2000}},
        {"JPEG cut in half", firstHalf(encoded(noisy(400, 300), "JPEG")), false, {}, {}},
        {"PNG cut in half", firstHalf(smallPng), false, {}, {}},
        {"GIF cut in half", firstHalf(encoded(noisy(200, 100), "GIF")), false, {}, {}},
        {"BMP cut in half", firstHalf(encoded(noisy(200, 100), "BMP")), false, {}, {}},
        {"no image", QByteArray("not an image at all"), false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PassportImageData> image = PreparePassportImage(c.bytes);
        ASSERT_EQ(image.has_value(), c.stored);
        if (!image)
            continue;
        EXPECT_EQ(image->format, c.format);
        if (c.size.isEmpty()) {
            EXPECT_EQ(image->bytes, c.bytes);
            continue;
        }
        QBuffer buffer;
        buffer.setData(image->bytes);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), c.format);
        EXPECT_EQ(reader.size(), c.size);
    }
}

TEST(PassportImage, AScaledPhotoIsStoredAndACutOneLeavesNothing) {
    test::TempAppDir app;
    setAppFolder(app.path());
    const QByteArray photo = encoded(solid(8000, 6000), "JPEG");
    const QString large = app.file(QStringLiteral("large.jpg"));
    const QString cut = app.file(QStringLiteral("cut.jpg"));
    for (const auto& [path, bytes] :
         {std::pair{large, photo}, std::pair{cut, firstHalf(encoded(noisy(400, 300), "JPEG"))}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const StoredImage stored = StorePassportImage(large);
    ASSERT_TRUE(stored.error.isEmpty()) << stored.error.toStdString();
    EXPECT_EQ(QImageReader(PassportImagePath(stored.fileName)).size(), QSize(2000, 1500));

    const StoredImage refused = StorePassportImage(cut);
    EXPECT_TRUE(refused.fileName.isEmpty());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("壊れている")))
        << refused.error.toStdString();
    EXPECT_EQ(QDir(PassportFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{stored.fileName});
}

} // namespace
