// The room rack's colours (0xRRGGBB). Bars are light fills with dark text and borders, told
// apart by lightness as well as hue, so that a black-and-white printout still reads.
#pragma once

#include <QString>
#include <QtGlobal>

namespace kvx {

struct BarColours {
    quint32 fill = 0;
    quint32 border = 0;
};

inline constexpr BarColours kReservedColours{0xDCE9FF, 0x2F5597}; // 予約
inline constexpr BarColours kInHouseColours{0xFFD966, 0x7F6000};  // 滞在中
inline constexpr BarColours kSettledColours{0xEDEDED, 0x808080};  // 精算済
inline constexpr quint32 kClashBorder = 0xC00000;                 // 重複
inline constexpr quint32 kLaneHeadColour = 0xFCE4D6;
inline constexpr quint32 kStoppedColour = 0xBFBFBF;
inline constexpr quint32 kTodayColour = 0xC00000;
inline constexpr quint32 kCursorColour = 0x000000;

// A room's status as the chart marks it: one character on a light colour, and a darker one
// for the band in today's cell.
struct StatusMark {
    QString tag;
    quint32 fill = 0;
    quint32 border = 0;
};

// 清掃済 "済", 未清掃 "未", 点検待ち "検", 使用停止 "停"; an empty tag for anything else.
StatusMark statusMark(const QString& status);

// The calendar's day colours washed out for the chart's body, where bars lie over them.
quint32 washedColour(quint32 rgb);

} // namespace kvx
