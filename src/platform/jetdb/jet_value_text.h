// How Jet reads numbers and dates out of text, and writes numbers as text: the pieces the
// SQL functions of jet_functions.cpp are built from. All are pure and fast enough to run
// once per row.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>
#include <variant>

namespace kvx::jetdb {

// A number as SQLite keeps it: whole numbers as integers.
using JetNumber = std::variant<qint64, double>;

double toDouble(const JetNumber& n);

// VB's Val: blanks are skipped anywhere, then the leading number is read ("12abc" → 12,
// "1.5e2" → 150, "&HFF" → 255, "" → 0). Whole results are integers.
JetNumber vbVal(QStringView text);

// The whole text (blanks around allowed) as a number, or nullopt when it is not one.
std::optional<JetNumber> numberInText(QStringView text);

// Jet's way of writing a number: 12.0 → "12", 12.5 → "12.5", 1e20 → "1E+20".
QString jetNumberText(double value);

// A text holding a date: the stored form "yyyy/mm/dd[ hh:mm:ss]" is read directly, other
// date forms through parseJetDate. Nullopt for anything else.
std::optional<QDateTime> dateInText(QStringView text);

// Days since Jet's day zero 1899/12/30, the fraction being the time of day.
double dateSerial(const QDateTime& value);
QDateTime dateFromSerial(double serial);

// Moves a date by days (fractions move the time); nullopt outside the years 100 to 9999.
std::optional<QDateTime> addDays(const QDateTime& value, double days);

// Reads text by an Oracle-style pattern of to_date: yyyy, yy, mm, dd, hh24, hh, mi (or nn),
// ss and literal separators, letters in any case. Nullopt when the text does not fit.
std::optional<QDateTime> parseDateByPattern(QStringView text, QStringView pattern);

} // namespace kvx::jetdb
