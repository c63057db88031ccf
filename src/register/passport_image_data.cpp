#include "register/passport_image_data.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

namespace kvx {

namespace {

// Enough to decode a 100-megapixel picture in full, for the formats that cannot be read
// scaled; Qt's default refuses a 48-megapixel photo.
constexpr int kDecodeLimitMegabytes = 512;

constexpr int kJpegQuality = 90;

QByteArrayView withoutTrailing(QByteArrayView bytes, char padding) {
    while (!bytes.isEmpty() && bytes.back() == padding)
        bytes.chop(1);
    return bytes;
}

quint32 littleEndian32(QByteArrayView bytes, qsizetype at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Whether the file goes on to the end its format marks; decoders fill a cut file with grey.
bool reachesItsEnd(const QByteArray& format, QByteArrayView bytes) {
    if (format == "jpeg") // some cameras pad with zeros after the end marker
        return withoutTrailing(bytes, '\0').endsWith("\xFF\xD9");
    if (format == "png")
        return bytes.endsWith(QByteArrayView("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    if (format == "gif")
        return withoutTrailing(bytes, '\0').endsWith(';');
    if (format == "bmp") // the header says how long the file is
        return bytes.size() >= 6 && littleEndian32(bytes, 2) <= quint32(bytes.size());
    if (format == "webp") // so does the RIFF header, without its first eight bytes
        return bytes.size() >= 8 && quint64(littleEndian32(bytes, 4)) + 8 <= quint64(bytes.size());
    // TIFF has no end mark: its decoder fails on the strips that are missing.
    return format == "tiff";
}

std::optional<QByteArray> encoded(const QImage& image, const QByteArray& format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg")
        writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<PassportImageData> PreparePassportImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (size.isEmpty() || !reachesItsEnd(format, bytes))
        return std::nullopt;
    if (std::max(size.width(), size.height()) <= kPassportLongestSide) {
        if (reader.read().isNull())
            return std::nullopt;
        return PassportImageData{bytes, format};
    }
    QImageReader::setAllocationLimit(
        std::max(QImageReader::allocationLimit(), kDecodeLimitMegabytes));
    // The picture is turned as the camera noted, since the note is not carried over.
    reader.setAutoTransform(true);
    reader.setScaledSize(
        size.scaled(kPassportLongestSide, kPassportLongestSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A photo stays a JPEG; a drawing-like scan keeps its sharp edges as PNG.
    const QByteArray scaledFormat = format == "jpeg" ? format : QByteArray("png");
    const std::optional<QByteArray> scaled = encoded(image, scaledFormat);
    if (!scaled)
        return std::nullopt;
    return PassportImageData{*scaled, scaledFormat};
}

} // namespace kvx
