#include "rooms/rack_geometry.h"

#include <algorithm>

namespace kvx {

int RackGeometry::fittingColumnWidth(int width, int nights) {
    if (nights <= 0)
        return kMinColumnWidth;
    return std::clamp(width / nights, kMinColumnWidth, kMaxColumnWidth);
}

QRect RackGeometry::cellRect(int row, int night) const {
    return runRect(row, night, night);
}

QRect RackGeometry::runRect(int row, int firstNight, int lastNight) const {
    return QRect(firstNight * columnWidth, row * kRowHeight,
                 (lastNight - firstNight + 1) * columnWidth, kRowHeight);
}

int RackGeometry::rowAt(int y) const {
    if (y < 0 || y >= rows * kRowHeight)
        return -1;
    return y / kRowHeight;
}

int RackGeometry::nightAt(int x) const {
    if (x < 0 || x >= nights * columnWidth)
        return -1;
    return x / columnWidth;
}

} // namespace kvx
