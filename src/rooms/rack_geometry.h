// Where the room rack draws its rows and nights, counted in pixels of the chart's content
// (before scrolling): the date header on top, the room names on the left, then one row per
// lane row and room, one column per night. No widgets; the view scrolls it and tests ask it
// where things are.
#pragma once

#include <QRect>
#include <QSize>

namespace kvx {

struct RackGeometry {
    static constexpr int kNameWidth = 96;     // 部屋
    static constexpr int kSizeWidth = 64;     // 広さ
    static constexpr int kCapacityWidth = 36; // 定員
    static constexpr int kStatusWidth = 48;   // today's 状態
    static constexpr int kHeaderHeight = 40;  // date and weekday
    static constexpr int kRowHeight = 26;
    static constexpr int kMinColumnWidth = 32; // "12/31" still readable
    static constexpr int kMaxColumnWidth = 120;

    int rows = 0;   // lane rows and rooms
    int nights = 0; // columns
    int columnWidth = kMinColumnWidth;

    // Column width that fills `width` pixels of body with the nights, within the limits.
    static int fittingColumnWidth(int width, int nights);

    static constexpr int leftWidth() {
        return kNameWidth + kSizeWidth + kCapacityWidth + kStatusWidth;
    }
    // The body (rows × nights) without the header and the names.
    QSize bodySize() const { return {nights * columnWidth, rows * kRowHeight}; }
    // A cell or a run of nights of one row, in body coordinates.
    QRect cellRect(int row, int night) const;
    QRect runRect(int row, int firstNight, int lastNight) const;
    // The row or night under a body position; -1 outside.
    int rowAt(int y) const;
    int nightAt(int x) const;
};

} // namespace kvx
