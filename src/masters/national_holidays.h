// The national holidays of Japan computed from the rules of the holiday law in force in each
// year: fixed dates, the Monday holidays, the equinox days, substitute holidays and the
// citizens' holiday. Qt Core only, so that kvxctl can print them.
//
// One-off moves made by special laws (2019: the enthronement days; 2020 and 2021: 海の日,
// スポーツの日 and 山の日 moved for the Olympic Games) are not computed; the holiday window
// lets the user correct those years by hand.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct NationalHoliday {
    QDate date;
    QString name; // the official name; substitute and citizens' holidays are "休日"
    bool operator==(const NationalHoliday&) const = default;
};

// Calendar years the rules here hold for: from the 2007 reform (昭和の日, the substitute
// holiday on the next non-holiday) to the last year of the equinox formula.
inline constexpr int kFirstHolidayYear = 2007;
inline constexpr int kLastHolidayYear = 2099;

// The holidays of a calendar year in date order; nullopt outside the years above.
std::optional<QList<NationalHoliday>> NationalHolidaysOfYear(int year);

// The holidays of fiscal year N (1 April N to 31 March N+1) in date order; nullopt when
// either calendar year is outside the years above.
std::optional<QList<NationalHoliday>> NationalHolidaysOfFiscalYear(int fiscalYear);

} // namespace kvx
