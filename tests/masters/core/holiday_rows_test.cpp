// The holidays of a fiscal year without a window: the dates of "mm/dd" cells, the save
// checks, and a save read back from a real database while other years stay.
#include "masters/holiday_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

TEST(HolidayRows, ADayBelongsToTheFiscalYearFromAprilToMarch) {
    const struct {
        QString text;
        std::optional<QDate> date;
    } cases[] = {
        {u"04/29"_s, QDate(2026, 4, 29)},    {u"4/1"_s, QDate(2026, 4, 1)},
        {u" 12/31 "_s, QDate(2026, 12, 31)}, {u"01/01"_s, QDate(2027, 1, 1)},
        {u"03/31"_s, QDate(2027, 3, 31)},    {u"02/29"_s, std::nullopt}, // 2027 is no leap year
        {u"13/01"_s, std::nullopt},          {u"04/31"_s, std::nullopt},
        {u"0429"_s, std::nullopt},           {u""_s, std::nullopt},
        {u"４/29"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holidayDateInFiscalYear(c.text, 2026), c.date) << c.text.toStdString();
    EXPECT_EQ(holidayDateInFiscalYear(u"02/29"_s, 2027), QDate(2028, 2, 29));
}

TEST(HolidayRows, SaveChecksNameTheFirstRowWithoutADayOrAName) {
    const struct {
        QList<HolidayRow> rows;
        QString problem;
    } cases[] = {
        {{{u"04/29"_s, u"昭和の日"_s}, {u"01/01"_s, u"元日"_s}}, {}},
        {{}, {}},
        {{{u"04/29"_s, u"昭和の日"_s}, {u"02/30"_s, u"x"_s}},
         u"2行目の日付が未入力であるか不正な日付です。"_s},
        {{{u""_s, u""_s}}, u"1行目の日付が未入力であるか不正な日付です。"_s},
        {{{u"05/03"_s, u"  "_s}}, u"1行目の祝日名称が未入力です。"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holidaySaveProblem(c.rows, 2026), c.problem) << c.problem.toStdString();
}

TEST(HolidayRows, ASaveReplacesOnlyItsYear) {
    test::TestDatabase db;
    const auto save = [&](const QList<HolidayRow>& rows, int year) {
        for (const QString& sql : holidaySaveStatements(rows, year, u"2026/12/13 10:00:00"_s))
            ASSERT_TRUE(db.exec(sql)) << sql.toStdString();
    };
    save({{u"01/01"_s, u"元日"_s}}, 2025);
    save({{u"04/29"_s, u"昭和の日"_s}, {u"03/20"_s, u"春分の'日"_s}}, 2026);
    save({{u"01/01"_s, u"元日"_s}, {u"05/03"_s, u"憲法記念日"_s}}, 2026);

    const QList<NationalHoliday> expected2026 = {{QDate(2026, 5, 3), u"憲法記念日"_s},
                                                 {QDate(2027, 1, 1), u"元日"_s}};
    EXPECT_EQ(storedHolidays(2026), expected2026);
    EXPECT_EQ(storedHolidays(2025), QList<NationalHoliday>({{QDate(2026, 1, 1), u"元日"_s}}));
    EXPECT_EQ(storedHolidays(2027), QList<NationalHoliday>());
    EXPECT_EQ(
        db.rows(u"SELECT HOLDATE, CREDATE FROM T_KVX_HOLIDAY WHERE NENDO = 2026"_s),
        QStringList({u"2026/05/03|2026/12/13 10:00:00"_s, u"2027/01/01|2026/12/13 10:00:00"_s}));
}

} // namespace
} // namespace kvx
