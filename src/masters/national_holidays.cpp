#include "masters/national_holidays.h"

#include <QMap>
#include <cmath>

namespace kvx {

namespace {

const QString kRestDay = QStringLiteral("休日");

// The n-th Monday of a month (the Monday holidays).
QDate nthMonday(int year, int month, int n) {
    const QDate first(year, month, 1);
    const int toMonday = (Qt::Monday - first.dayOfWeek() + 7) % 7;
    return first.addDays(toMonday + 7 * (n - 1));
}

// The day of the equinox by the usual approximation of the astronomical tables, valid for
// 1980 to 2099: the tropical year drifts 0.242194 days a year, leap days pull it back.
int equinoxDay(int year, double base) {
    const int sinceBase = year - 1980;
    return int(std::floor(base + 0.242194 * sinceBase - sinceBase / 4));
}

QDate springEquinox(int year) {
    return QDate(year, 3, equinoxDay(year, 20.8431));
}

QDate autumnEquinox(int year) {
    return QDate(year, 9, equinoxDay(year, 23.2488));
}

// The holidays named by the law ("国民の祝日") for the year.
QMap<QDate, QString> lawHolidays(int year) {
    QMap<QDate, QString> days;
    auto add = [&](QDate date, const char16_t* name) {
        days.insert(date, QString::fromUtf16(name));
    };
    add(QDate(year, 1, 1), u"元日");
    add(nthMonday(year, 1, 2), u"成人の日");
    add(QDate(year, 2, 11), u"建国記念の日");
    if (year >= 2020)
        add(QDate(year, 2, 23), u"天皇誕生日");
    add(springEquinox(year), u"春分の日");
    add(QDate(year, 4, 29), u"昭和の日");
    add(QDate(year, 5, 3), u"憲法記念日");
    add(QDate(year, 5, 4), u"みどりの日");
    add(QDate(year, 5, 5), u"こどもの日");
    add(nthMonday(year, 7, 3), u"海の日");
    if (year >= 2016)
        add(QDate(year, 8, 11), u"山の日");
    add(nthMonday(year, 9, 3), u"敬老の日");
    add(autumnEquinox(year), u"秋分の日");
    add(nthMonday(year, 10, 2), year >= 2020 ? u"スポーツの日" : u"体育の日");
    add(QDate(year, 11, 3), u"文化の日");
    add(QDate(year, 11, 23), u"勤労感謝の日");
    if (year <= 2018)
        add(QDate(year, 12, 23), u"天皇誕生日");
    return days;
}

} // namespace

std::optional<QList<NationalHoliday>> NationalHolidaysOfYear(int year) {
    if (year < kFirstHolidayYear || year > kLastHolidayYear)
        return std::nullopt;
    // The last holiday of the year before and the first of the next year decide nothing:
    // 31 December and 2 January are never holidays, so each year can be reckoned alone.
    const QMap<QDate, QString> law = lawHolidays(year);
    QMap<QDate, QString> days = law;
    for (auto it = law.cbegin(); it != law.cend(); ++it) {
        // A holiday on a Sunday gives the next day that is not itself a holiday.
        if (it.key().dayOfWeek() == Qt::Sunday) {
            QDate next = it.key().addDays(1);
            while (law.contains(next))
                next = next.addDays(1);
            days.insert(next, kRestDay);
        }
        // A day between two holidays of the law is a rest day.
        const QDate between = it.key().addDays(1);
        if (!law.contains(between) && law.contains(between.addDays(1)))
            days.insert(between, kRestDay);
    }
    QList<NationalHoliday> list;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        list.append({it.key(), it.value()});
    return list;
}

std::optional<QList<NationalHoliday>> NationalHolidaysOfFiscalYear(int fiscalYear) {
    const std::optional<QList<NationalHoliday>> first = NationalHolidaysOfYear(fiscalYear);
    const std::optional<QList<NationalHoliday>> second = NationalHolidaysOfYear(fiscalYear + 1);
    if (!first || !second)
        return std::nullopt;
    QList<NationalHoliday> list;
    for (const NationalHoliday& day : *first) {
        if (day.date.month() >= 4)
            list.append(day);
    }
    for (const NationalHoliday& day : *second) {
        if (day.date.month() < 4)
            list.append(day);
    }
    return list;
}

} // namespace kvx
