// The national holidays against the calendars the Cabinet Office published, one year for
// each rule of the law and each change of the rules since 2008.
#include "masters/national_holidays.h"
#include "support/qt_printers.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// "mm/dd name" per holiday, in date order.
QStringList listed(int year, const QList<NationalHoliday>& holidays) {
    QStringList texts;
    for (const NationalHoliday& day : holidays) {
        EXPECT_EQ(day.date.year(), year) << day.date.toString(Qt::ISODate).toStdString();
        texts << day.date.toString(QStringLiteral("MM/dd ")) + day.name;
    }
    return texts;
}

QStringList computed(int year) {
    const std::optional<QList<NationalHoliday>> holidays = NationalHolidaysOfYear(year);
    return holidays ? listed(year, *holidays) : QStringList{QStringLiteral("<refused>")};
}

QStringList entries(const char16_t* text) {
    return QString::fromUtf16(text).split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

// Published calendars, substitute and citizens' holidays as "休日":
// 2008 and 2017 substitutes; 2009, 2015 and 2026 the citizens' holiday in September;
// 2016 the first 山の日; 2018 the last 天皇誕生日 on 12/23 with its substitute;
// 2023 and 2024 the new 天皇誕生日 and スポーツの日; 2027 the equinox on a Sunday.
TEST(NationalHolidays, PublishedCalendars) {
    const struct {
        int year;
        const char16_t* published;
    } years[] = {
        {2008, u"01/01 元日, 01/14 成人の日, 02/11 建国記念の日, 03/20 春分の日, 04/29 昭和の日, "
               u"05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 05/06 休日, 07/21 海の日, "
               u"09/15 敬老の日, 09/23 秋分の日, 10/13 体育の日, 11/03 文化の日, 11/23 "
               u"勤労感謝の日, 11/24 休日, 12/23 天皇誕生日"},
        {2009, u"01/01 元日, 01/12 成人の日, 02/11 建国記念の日, 03/20 春分の日, 04/29 昭和の日, "
               u"05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 05/06 休日, 07/20 海の日, "
               u"09/21 敬老の日, 09/22 休日, 09/23 秋分の日, 10/12 体育の日, 11/03 文化の日, 11/23 "
               u"勤労感謝の日, 12/23 天皇誕生日"},
        {2015, u"01/01 元日, 01/12 成人の日, 02/11 建国記念の日, 03/21 春分の日, 04/29 昭和の日, "
               u"05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 05/06 休日, 07/20 海の日, "
               u"09/21 敬老の日, 09/22 休日, 09/23 秋分の日, 10/12 体育の日, 11/03 文化の日, 11/23 "
               u"勤労感謝の日, 12/23 天皇誕生日"},
        {2016, u"01/01 元日, 01/11 成人の日, 02/11 建国記念の日, 03/20 春分の日, 03/21 休日, 04/29 "
               u"昭和の日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 07/18 海の日, "
               u"08/11 山の日, 09/19 敬老の日, 09/22 秋分の日, 10/10 体育の日, 11/03 文化の日, "
               u"11/23 勤労感謝の日, 12/23 天皇誕生日"},
        {2017, u"01/01 元日, 01/02 休日, 01/09 成人の日, 02/11 建国記念の日, 03/20 春分の日, 04/29 "
               u"昭和の日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 07/17 海の日, "
               u"08/11 山の日, 09/18 敬老の日, 09/23 秋分の日, 10/09 体育の日, 11/03 文化の日, "
               u"11/23 勤労感謝の日, 12/23 天皇誕生日"},
        {2018, u"01/01 元日, 01/08 成人の日, 02/11 建国記念の日, 02/12 休日, 03/21 春分の日, 04/29 "
               u"昭和の日, 04/30 休日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 07/16 "
               u"海の日, 08/11 山の日, 09/17 敬老の日, 09/23 秋分の日, 09/24 休日, 10/08 体育の日, "
               u"11/03 文化の日, 11/23 勤労感謝の日, 12/23 天皇誕生日, 12/24 休日"},
        {2023, u"01/01 元日, 01/02 休日, 01/09 成人の日, 02/11 建国記念の日, 02/23 天皇誕生日, "
               u"03/21 春分の日, 04/29 昭和の日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 "
               u"こどもの日, 07/17 海の日, 08/11 山の日, 09/18 敬老の日, 09/23 秋分の日, 10/09 "
               u"スポーツの日, 11/03 文化の日, 11/23 勤労感謝の日"},
        {2024,
         u"01/01 元日, 01/08 成人の日, 02/11 建国記念の日, 02/12 休日, 02/23 天皇誕生日, 03/20 "
         u"春分の日, 04/29 昭和の日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 05/06 "
         u"休日, 07/15 海の日, 08/11 山の日, 08/12 休日, 09/16 敬老の日, 09/22 秋分の日, 09/23 "
         u"休日, 10/14 スポーツの日, 11/03 文化の日, 11/04 休日, 11/23 勤労感謝の日"},
        {2026, u"01/01 元日, 01/12 成人の日, 02/11 建国記念の日, 02/23 天皇誕生日, 03/20 春分の日, "
               u"04/29 昭和の日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 05/06 休日, "
               u"07/20 海の日, 08/11 山の日, 09/21 敬老の日, 09/22 休日, 09/23 秋分の日, 10/12 "
               u"スポーツの日, 11/03 文化の日, 11/23 勤労感謝の日"},
        {2027, u"01/01 元日, 01/11 成人の日, 02/11 建国記念の日, 02/23 天皇誕生日, 03/21 春分の日, "
               u"03/22 休日, 04/29 昭和の日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, "
               u"07/19 海の日, 08/11 山の日, 09/20 敬老の日, 09/23 秋分の日, 10/11 スポーツの日, "
               u"11/03 文化の日, 11/23 勤労感謝の日"},
    };
    for (const auto& t : years)
        EXPECT_EQ(computed(t.year), entries(t.published)) << t.year;
}

// The special laws of 2019 to 2021 changed single days that the law's rules do not give:
// the computed calendar differs from the published one exactly there, and the user
// corrects those years by hand in the holiday window.
TEST(NationalHolidays, OneOffDaysOfTheSpecialLawsAreLeftToTheUser) {
    const struct {
        int year;
        const char16_t* published;
        const char16_t* bySpecialLaw; // published days the rules do not give
        const char16_t* byRules;      // the days the special law moved away
    } years[] = {
        // The enthronement: 5/1 and 10/22 holidays, 4/30 and 5/2 rest days between them.
        {2019,
         u"01/01 元日, 01/14 成人の日, 02/11 建国記念の日, 03/21 春分の日, 04/29 昭和の日, "
         u"04/30 休日, 05/01 休日, 05/02 休日, 05/03 憲法記念日, 05/04 みどりの日, "
         u"05/05 こどもの日, 05/06 休日, 07/15 海の日, 08/11 山の日, 08/12 休日, 09/16 敬老の日, "
         u"09/23 秋分の日, 10/14 体育の日, 10/22 休日, 11/03 文化の日, 11/04 休日, "
         u"11/23 勤労感謝の日",
         u"04/30 休日, 05/01 休日, 05/02 休日, 10/22 休日", u""},
        // The Olympic Games, twice.
        {2020,
         u"01/01 元日, 01/13 成人の日, 02/11 建国記念の日, 02/23 天皇誕生日, 02/24 休日, "
         u"03/20 春分の日, 04/29 昭和の日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, "
         u"05/06 休日, 07/23 海の日, 07/24 スポーツの日, 08/10 山の日, 09/21 敬老の日, "
         u"09/22 秋分の日, 11/03 文化の日, 11/23 勤労感謝の日",
         u"07/23 海の日, 07/24 スポーツの日, 08/10 山の日",
         u"07/20 海の日, 08/11 山の日, 10/12 スポーツの日"},
        {2021,
         u"01/01 元日, 01/11 成人の日, 02/11 建国記念の日, 02/23 天皇誕生日, 03/20 春分の日, "
         u"04/29 昭和の日, 05/03 憲法記念日, 05/04 みどりの日, 05/05 こどもの日, 07/22 海の日, "
         u"07/23 スポーツの日, 08/08 山の日, 08/09 休日, 09/20 敬老の日, 09/23 秋分の日, "
         u"11/03 文化の日, 11/23 勤労感謝の日",
         u"07/22 海の日, 07/23 スポーツの日, 08/08 山の日, 08/09 休日",
         u"07/19 海の日, 08/11 山の日, 10/11 スポーツの日"},
    };
    for (const auto& t : years) {
        QStringList expected = entries(t.published);
        for (const QString& day : entries(t.bySpecialLaw))
            expected.removeOne(day);
        expected << entries(t.byRules);
        expected.sort(); // "mm/dd" first, so text order is date order
        EXPECT_EQ(computed(t.year), expected) << t.year;
    }
}

// Through the whole range: every holiday on a Sunday is followed by a rest day on the next
// day that is no holiday of the law, and no day lies alone between two holidays of the law.
TEST(NationalHolidays, SubstituteAndCitizensHolidaysInEveryYear) {
    for (int year = kFirstHolidayYear; year <= kLastHolidayYear; ++year) {
        const std::optional<QList<NationalHoliday>> holidays = NationalHolidaysOfYear(year);
        ASSERT_TRUE(holidays) << year;
        QMap<QDate, QString> byDate;
        for (const NationalHoliday& day : *holidays)
            byDate.insert(day.date, day.name);
        ASSERT_EQ(byDate.size(), holidays->size()) << year; // no date twice
        for (auto it = byDate.cbegin(); it != byDate.cend(); ++it) {
            const QDate next = it.key().addDays(1);
            if (it.key().dayOfWeek() == Qt::Sunday && it.value() != u"休日") {
                QDate rest = next;
                while (byDate.value(rest) != u"休日" && byDate.contains(rest))
                    rest = rest.addDays(1);
                EXPECT_EQ(byDate.value(rest), QStringLiteral("休日"))
                    << it.key().toString(Qt::ISODate).toStdString();
            }
            const QString after = byDate.value(next.addDays(1));
            if (it.value() != u"休日" && !byDate.contains(next) && !after.isEmpty() &&
                after != u"休日")
                ADD_FAILURE() << "a day alone between holidays: "
                              << next.toString(Qt::ISODate).toStdString();
        }
        // The equinoxes stay on the days the tables give for this century.
        EXPECT_TRUE(byDate.value(QDate(year, 3, 19)) == u"春分の日" ||
                    byDate.value(QDate(year, 3, 20)) == u"春分の日" ||
                    byDate.value(QDate(year, 3, 21)) == u"春分の日")
            << year;
        EXPECT_TRUE(byDate.value(QDate(year, 9, 22)) == u"秋分の日" ||
                    byDate.value(QDate(year, 9, 23)) == u"秋分の日")
            << year;
    }
}

TEST(NationalHolidays, EquinoxesOfLaterYears) {
    // Long-range predictions: the autumn equinox on 9/22 in leap years from 2044 on, the
    // spring equinox on 3/19 for the first time in 2092.
    const struct {
        int year;
        int spring;
        int autumn;
    } years[] = {{2044, 20, 22}, {2048, 20, 22}, {2092, 19, 22}, {2096, 19, 22}};
    for (const auto& t : years) {
        const QStringList days = computed(t.year);
        EXPECT_TRUE(days.contains(QStringLiteral("03/%1 春分の日").arg(t.spring))) << t.year;
        EXPECT_TRUE(days.contains(QStringLiteral("09/%1 秋分の日").arg(t.autumn))) << t.year;
    }
}

TEST(NationalHolidays, FiscalYearRunsFromAprilToMarch) {
    const std::optional<QList<NationalHoliday>> fiscal2026 = NationalHolidaysOfFiscalYear(2026);
    ASSERT_TRUE(fiscal2026);
    ASSERT_FALSE(fiscal2026->isEmpty());
    EXPECT_EQ(fiscal2026->first(),
              (NationalHoliday{QDate(2026, 4, 29), QStringLiteral("昭和の日")}));
    EXPECT_EQ(fiscal2026->last(), (NationalHoliday{QDate(2027, 3, 22), QStringLiteral("休日")}));
    EXPECT_EQ(fiscal2026->size(), 13 + 6); // April to December 2026, January to March 2027
    for (const NationalHoliday& day : *fiscal2026) {
        EXPECT_GE(day.date, QDate(2026, 4, 1));
        EXPECT_LE(day.date, QDate(2027, 3, 31));
    }
}

TEST(NationalHolidays, YearsBeyondTheRulesAreRefused) {
    EXPECT_FALSE(NationalHolidaysOfYear(kLastHolidayYear + 1));
    EXPECT_FALSE(NationalHolidaysOfYear(kFirstHolidayYear - 1));
    EXPECT_TRUE(NationalHolidaysOfFiscalYear(2098));
    EXPECT_FALSE(NationalHolidaysOfFiscalYear(2099)); // its March lies in 2100
    EXPECT_FALSE(NationalHolidaysOfFiscalYear(kFirstHolidayYear - 1));
}

} // namespace
} // namespace kvx
