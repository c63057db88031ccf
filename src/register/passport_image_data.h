// What of an image file becomes a passport copy: the file as it is when it is small enough,
// else the picture scaled down to a size that still reads well (a 48-megapixel photo or a
// 600 dpi scan would only fill the disk). A file cut short is no image, even where the
// decoder would show its first half.
#pragma once

#include <QByteArray>
#include <optional>

namespace kvx {

// The longest side, in pixels, a stored copy has at most.
inline constexpr int kPassportLongestSide = 2000;

struct PassportImageData {
    QByteArray bytes;
    // Qt's name of the format: "jpeg", "png", "bmp", "gif", "tiff" or "webp".
    QByteArray format;
};

// Nothing when the bytes are no complete image of one of those formats.
std::optional<PassportImageData> PreparePassportImage(const QByteArray& bytes);

} // namespace kvx
