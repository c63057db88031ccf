// The holidays of one fiscal year in T_KVX_HOLIDAY as the master window edits them: the
// dates of its "mm/dd" cells, the save checks, the stored holidays of a year and the
// statements that replace them.
#pragma once

#include "masters/national_holidays.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

// One grid row as typed: the day "mm/dd" and the holiday's name.
struct HolidayRow {
    QString day;
    QString name;
};

// The full date of a "mm/dd" cell in fiscal year N: year N from April, N+1 before;
// nullopt when the text is no valid day of that year.
std::optional<QDate> holidayDateInFiscalYear(const QString& monthDay, int fiscalYear);

// "n行目の日付が未入力であるか不正な日付です。" or "n行目の祝日名称が未入力です。" for the
// first row without a valid day of the year or without a name; "" when all can be stored.
QString holidaySaveProblem(const QList<HolidayRow>& rows, int fiscalYear);

// The stored holidays of a fiscal year in date order; nullopt when they could not be read
// (the session has told the user why).
std::optional<QList<NationalHoliday>> storedHolidays(int fiscalYear);

// The delete of the year's holidays, then one insert per row; only for rows that passed the
// checks. stamp is "yyyy/mm/dd hh:mm:ss".
QStringList holidaySaveStatements(const QList<HolidayRow>& rows, int fiscalYear,
                                  const QString& stamp);

} // namespace kvx
