// The business figures of the small inn worked out by hand (small_inn.h): every count and sum
// of the months that hold something, of an empty month and of both years, the rates from
// them, and the table the window and kvxctl show with its changes and its "—".
#include "small_inn.h"
#include "stats/year_figures.h"
#include "stats/year_table.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

class YearFiguresTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteSmallInn(db);
        std::optional<YearFigures> read = ReadYearFigures(2026);
        ASSERT_TRUE(read);
        figures = *read;
    }
    test::TestDatabase db;
    YearFigures figures;
};

qint64 units(Currency amount) {
    return amount.units();
}

TEST_F(YearFiguresTest, CountsAndSumsByNight) {
    const struct {
        const char* what;
        MonthFigures got;
        qint64 available, sold, guestNights, capacity, stays, guests;
        qint64 room, food, advance; // 1/10000 yen
        qint64 dayUseStays, dayUseGuests, dayUse;
    } cases[] = {
        // 31 nights of 3 rooms less 梅's 10 stopped; A's last night, B's 3, C's 1, E's 2.
        {"2026/01", figures.months[0], 83, 7, 15, 31 * 8 - 10 * 2, 3, 7, 1430000000,
         10003333 + 60000000, 5000000, 1, 2, 130000000},
        {"2026/02", figures.months[1], 28 * 3, 0, 0, 28 * 8, 0, 0, 0, 0, 0, 0, 0, 0},
        {"2026/12", figures.months[11], 93, 0, 0, 248, 0, 0, 0, 0, 0, 0, 0, 0},
        {"2025/01", figures.lastYear[0], 93, 2, 4, 248, 1, 2, 400000000, 0, 0, 0, 0, 0},
        // A's first two nights, and two thirds of its food with the odd unit.
        {"2025/12", figures.lastYear[11], 93, 2, 4, 248, 1, 2, 400000000, 20006667, 0, 0, 0, 0},
        {"2026", figures.total(), 365 * 3 - 10, 7, 15, 365 * 8 - 20, 3, 7, 1430000000, 70003333,
         5000000, 1, 2, 130000000},
        {"2025", figures.lastTotal(), 365 * 3, 4, 8, 365 * 8, 2, 4, 800000000, 20006667, 0, 0, 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.roomsAvailable, c.available);
        EXPECT_EQ(c.got.roomsSold, c.sold);
        EXPECT_EQ(c.got.guestNights, c.guestNights);
        EXPECT_EQ(c.got.capacityNights, c.capacity);
        EXPECT_EQ(c.got.stays, c.stays);
        EXPECT_EQ(c.got.guests, c.guests);
        EXPECT_EQ(units(c.got.roomRevenue), c.room);
        EXPECT_EQ(units(c.got.foodRevenue), c.food);
        EXPECT_EQ(units(c.got.advanceRevenue), c.advance);
        EXPECT_EQ(c.got.dayUseStays, c.dayUseStays);
        EXPECT_EQ(c.got.dayUseGuests, c.dayUseGuests);
        EXPECT_EQ(units(c.got.dayUseRevenue), c.dayUse);
    }
}

TEST_F(YearFiguresTest, RatesFromTheSums) {
    const MonthFigures& january = figures.months[0];
    EXPECT_DOUBLE_EQ(*january.occupancy(), 7.0 / 83);
    EXPECT_DOUBLE_EQ(*january.capacityOccupancy(), 15.0 / 228);
    // Revenue over rooms sold: 20,000 + 45,000 + 30,000 + 48,000 over 1 + 3 + 1 + 2 nights,
    // not the mean 22,250 of the stays' nightly prices.
    EXPECT_DOUBLE_EQ(*january.adr(), 143000.0 / 7);
    EXPECT_DOUBLE_EQ(*january.revPar(), 143000.0 / 83);
    EXPECT_DOUBLE_EQ(*january.spendPerGuest(), 150500.3333 / 7);
    const MonthFigures& empty = figures.months[11];
    EXPECT_EQ(*empty.occupancy(), 0.0);
    EXPECT_FALSE(empty.adr());
    EXPECT_FALSE(empty.spendPerGuest());
    EXPECT_FALSE(MonthFigures{}.occupancy());
    EXPECT_FALSE(MonthFigures{}.capacityOccupancy());
    EXPECT_FALSE(MonthFigures{}.revPar());
}

TEST_F(YearFiguresTest, TableShowsTheYearTheYearBeforeAndTheChange) {
    const QList<QStringList> rows = YearFiguresRows(figures);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].first(), u"項目");
    EXPECT_EQ(rows[0][1], u"1月");
    EXPECT_EQ(rows[0].last(), u"年計");
    const auto rowOf = [&](const QString& label) -> qsizetype {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].first() == label)
                return i;
        }
        return -1;
    };
    // Label, then January, December and the year of the figure's row, the year before's and
    // the change.
    const struct {
        const char16_t* label;
        QStringList january, december, year;
    } cases[] = {
        {u"客室稼働率",
         {u"8.4%"_qs, u"2.2%"_qs, u"6.3pt"_qs},
         {u"0.0%"_qs, u"2.2%"_qs, u"▲2.2pt"_qs},
         {u"0.6%"_qs, u"0.4%"_qs, u"0.3pt"_qs}},
        {u"ADR（客室単価）",
         {u"20,429"_qs, u"20,000"_qs, u"2.1%"_qs},
         {u"—"_qs, u"20,000"_qs, u"—"_qs},
         {u"20,429"_qs, u"20,000"_qs, u"2.1%"_qs}},
        {u"販売客室数",
         {u"7"_qs, u"2"_qs, u"250.0%"_qs},
         {u"0"_qs, u"2"_qs, u"▲100.0%"_qs},
         {u"7"_qs, u"4"_qs, u"75.0%"_qs}},
        {u"飲食売上",
         {u"7,000"_qs, u"0"_qs, u"—"_qs},
         {u"0"_qs, u"2,001"_qs, u"▲100.0%"_qs},
         {u"7,000"_qs, u"2,001"_qs, u"249.9%"_qs}},
        {u"日帰り売上",
         {u"13,000"_qs, u"0"_qs, u"—"_qs},
         {u"0"_qs, u"0"_qs, u"—"_qs},
         {u"13,000"_qs, u"0"_qs, u"—"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.label).toStdString());
        const qsizetype row = rowOf(QString::fromUtf16(c.label));
        ASSERT_GE(row, 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[row + i][1], c.january[i]) << i;
            EXPECT_EQ(rows[row + i][12], c.december[i]) << i;
            EXPECT_EQ(rows[row + i][13], c.year[i]) << i;
        }
    }
    EXPECT_EQ(rows[rowOf(u"客室稼働率"_qs) + 2].first(), u"　前年差");
    EXPECT_EQ(rows[rowOf(u"ADR（客室単価）"_qs) + 2].first(), u"　前年比");
}

TEST_F(YearFiguresTest, CellsCarryTheTableAndTheDefinitions) {
    const QString text = cellsAsText(TableSheetCells(YearFiguresSheet(figures)));
    EXPECT_TRUE(text.startsWith(u"A1\t営業統計 2026年（前年 2025年）\n"));
    EXPECT_TRUE(text.contains(u"A3\t項目\n"));
    EXPECT_TRUE(text.contains(u"ADR（客室単価）＝宿泊売上÷販売客室数"));
}

} // namespace
} // namespace kvx
