// The colours of a day as the reservation calendar and the room rack show it, as 0xRRGGBB.
#pragma once

#include <QString>
#include <QtGlobal>

namespace kvx {

inline constexpr quint32 kHolidayColour = 0xFF80C0;  // Sundays and holidays
inline constexpr quint32 kSaturdayColour = 0x80FFFF; // Saturdays that are no holiday
inline constexpr quint32 kWeekdayColour = 0xFFFFFF;

// "#RRGGBB".
QString colourName(quint32 rgb);

} // namespace kvx
