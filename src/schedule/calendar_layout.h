// Where things sit on the reservation calendar's grid (8 columns, 68 rows, counted from 1),
// its colours, and the date arithmetic of its month keys and month picker. No database.
//
// Row 1 holds the month title, row 2 the weekday headers; week band w (1..6) has its day
// row at 3 + 11 × (w − 1) and ten entry rows below it, the first five always visible.
// Column 1 holds the bands' expand buttons, columns 2..8 the days Sunday..Saturday.
#pragma once

#include "zulcom/day_colours.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kvx {

inline constexpr int kCalendarCols = 8;
inline constexpr int kCalendarRows = 68;
inline constexpr int kCalendarBands = 6;
inline constexpr int kBandRows = 11;      // the day row and its entry rows
inline constexpr int kEntryRows = 10;     // stay lines a day can show
inline constexpr int kShownEntryRows = 5; // entry rows visible while a band is collapsed
inline constexpr int kTitleRow = 1;
inline constexpr int kWeekdayRow = 2;

// Colours as 0xRRGGBB; the days' own are shared with the room rack.
inline constexpr quint32 kPickUpColour = 0x0000FF; // stays with pick-up service
inline constexpr quint32 kStayColour = 0x000000;

// Day row of week band 1..6.
int dayRowOfBand(int band);
// The band whose entry rows hold the row; 0 for the title, weekday and day rows.
int bandOfEntryRow(int row);
// The band whose day row or entry rows hold the row; 0 for the title and weekday rows.
int bandOfRow(int row);
// Column of a date: Sunday 2 … Saturday 8.
int columnOfDate(QDate date);
// Week band of a date within its month, 1..6.
int bandOfDate(QDate date);
// Bands the month of the date needs (4 to 6).
int bandsOfMonth(QDate date);

// The day of month in full-width digits ("１" … "３１"), and back (0 when it is none).
QString fullWidthDay(int day);
int dayFromFullWidth(const QString& text);

// "2026年12月".
QString monthTitle(QDate date);

// The month picker's year and month texts as the first of that month; nullopt when they
// make no valid date (month 13, blanks).
std::optional<QDate> pickedMonth(const QString& year, const QString& month);

} // namespace kvx
