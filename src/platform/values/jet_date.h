// Dates as the database stores them: text "yyyy/mm/dd" for a midnight value, otherwise
// "yyyy/mm/dd hh:mm:ss", so that text order is date order. Values carry no time zone.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace kvx {

// A date-time without time zone (kept in UTC so no daylight-saving shift applies).
QDateTime makeDateTime(QDate date, QTime time = QTime(0, 0));

// Stored form: "yyyy/MM/dd" at midnight, otherwise "yyyy/MM/dd HH:mm:ss".
QString formatStoredDate(const QDateTime& value);

// Reads the date forms users and Jet SQL write: "yyyy/m/d", "yyyy-m-d", either with
// " h:m" or " h:m:s", "m/d/yyyy" (the order of Jet's #...# literals when the year comes
// last), and a time alone "h:m[:s]" (on Jet's day zero, 1899/12/30). Nullopt otherwise.
std::optional<QDateTime> parseJetDate(QStringView text);

} // namespace kvx
