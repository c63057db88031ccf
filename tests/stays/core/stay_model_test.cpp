// The stay's computations without a window: line amounts, the window totals, entry dates,
// and saving, moving and deleting a stay on a real database.
#include "stays/stay_save.h"
#include "stays/stay_totals.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

Currency yen(qint64 value) {
    return Currency::fromYen(value);
}

TEST(LineAmount, IsPriceTimesQuantityExactlyOrNothing) {
    struct Case {
        const char* price;
        const char* quantity;
        const char* amount;
    } cases[] = {
        {"15000", "2", "30000"},
        {"-500", "1", "-500"},
        {"1234.5", "3", "3703.5"},
        {"0.3333", "3", "0.9999"},
        {"9999999", "9999", "99989990001"},
        {"", "2", ""},
        {"15000", "", ""},
        {"abc", "1", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineAmountText(QString::fromLatin1(c.price), QString::fromLatin1(c.quantity)),
                  QString::fromLatin1(c.amount))
            << c.price << " x " << c.quantity;
    }
}

TEST(StayTotals, ReceiptsGridsAndOneTaxFigure) {
    // Lodging 10,080 on receipt 1, a drink without receipt number, a taxable coupon of 2,000
    // and a non-taxable deposit of 3,000 on receipt 1, an advance on receipt 2.
    const QList<TotalsLine> lines = {
        {0, yen(10080), 0, true}, {1, yen(700), -1, true},  {3, yen(2000), 0, true},
        {3, yen(3000), 0, false}, {2, yen(1500), 1, false},
    };
    const StayTotals totals = ComputeStayTotals(lines, {8, 0}).value();
    EXPECT_EQ(totals.receipts[0], yen(10080 - 2000 - 3000));
    EXPECT_EQ(totals.receipts[1], yen(1500));
    EXPECT_EQ(totals.grids[0], yen(10080));
    EXPECT_EQ(totals.grids[1], yen(700));
    EXPECT_EQ(totals.grids[3], yen(5000));
    EXPECT_EQ(totals.sum, yen(10080 - 5000 + 1500)); // the drink has no receipt yet
    // Base 10,080 + 700 + 2,000 = 12,780; × 8 = 102,240 → 102,200 → 1,022.
    EXPECT_EQ(totals.tax, yen(1022));
    EXPECT_EQ(totals.total, totals.sum + yen(1022));
}

TEST(StayTotals, TaxCutsTheFractionOfAYen) {
    EXPECT_EQ(ComputeStayTotals({{0, yen(10080), 0, true}}, {8, 0})->tax, yen(806));
    EXPECT_EQ(ComputeStayTotals({{0, yen(1234), 0, true}}, {5, 0})->tax, yen(61));
    EXPECT_EQ(ComputeStayTotals({{0, yen(1234), 0, true}}, {0, 0})->tax, yen(0));
    // Each rate's tax is cut on its own: 20,000 at 10 % and 1,080 at 8 %.
    EXPECT_EQ(
        ComputeStayTotals({{0, yen(20000), 0, true}, {1, yen(1080), 0, true, true}}, {10, 8})->tax,
        yen(2000 + 86));
}

TEST(FormatYen, GroupsThousands) {
    EXPECT_EQ(FormatYen(yen(0)), QStringLiteral("0"));
    EXPECT_EQ(FormatYen(yen(1234567)), QStringLiteral("1,234,567"));
    EXPECT_EQ(FormatYen(yen(-3000)), QStringLiteral("-3,000"));
}

TEST(EntryDate, ReadsTheFormsAClerkTypes) {
    EXPECT_EQ(ParseEntryDate(QStringLiteral("2026/12/12")), QDate(2026, 12, 12));
    EXPECT_EQ(ParseEntryDate(QStringLiteral("2026/1/5")), QDate(2026, 1, 5));
    EXPECT_EQ(ParseEntryDate(QStringLiteral("20261231")), QDate(2026, 12, 31));
    for (const char* bad : {"", "2026/02/30", "20261301", "12:30", "abc"})
        EXPECT_FALSE(ParseEntryDate(QString::fromLatin1(bad)).isValid()) << bad;
}

class StaySave : public ::testing::Test {
protected:
    StayEntry entry(const QString& guestId, const QString& in, const QString& out) {
        StayEntry e;
        e.header.guestId = guestId;
        e.header.surname = QStringLiteral("山田");
        e.header.checkIn = in;
        e.header.checkOut = out;
        e.header.usageClassId = QStringLiteral("0");
        e.headerEdited = true;
        return e;
    }
    static ChargeLine line(int row, const char* item, const char* price, const char* qty,
                           int receipt) {
        return {row,
                QString::fromLatin1(item),
                QString::fromLatin1(price),
                QString::fromLatin1(qty),
                LineAmountText(QString::fromLatin1(price), QString::fromLatin1(qty)),
                receipt};
    }
    QStringList lines() {
        return db.rows(
            QStringLiteral("SELECT ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                           "RYOSYUNO, RYOSYUDT FROM T_KVX_MEISAI ORDER BY CKIDATE, KBN, LNO"));
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
};

TEST_F(StaySave, NewGuestAndStayWithLinesInOneGo) {
    StayEntry e = entry(QString(), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/14"));
    e.lines[0] = {line(1, "000001", "15000", "2", 0)};
    e.lines[3] = {line(3, "000001", "-5000", "1", 1)};
    e.linesEdited = {true, false, false, true};
    const std::optional<StayKey> key = SaveStayRecord(e, std::nullopt);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->guestId, QStringLiteral("000001"));
    EXPECT_EQ(db.rows(QStringLiteral(
                  "SELECT ID, KBN, CKIDATE, HAKUSU, CKODATE, KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("000001|0|2026/12/12|2|2026/12/14|0")}));
    EXPECT_EQ(
        lines(),
        QStringList({QStringLiteral("000001|2026/12/12|2026/12/14|1|1|000001|15000|2|1|NULL"),
                     QStringLiteral("000001|2026/12/12|2026/12/14|4|3|000001|-5000|1|2|NULL")}));
}

TEST_F(StaySave, AStayWithTheSameGuestAndDatesIsRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(
        SaveStayRecord(entry(QString(), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13")),
                       std::nullopt));
    messages.clear();
    EXPECT_FALSE(SaveStayRecord(
        entry(QStringLiteral("000001"), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13")),
        std::nullopt));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("既に登録されています")));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("1")}));
}

TEST_F(StaySave, AnUpdateOfAStayThatIsGoneIsAFailureNotASuccess) {
    const StayKey gone{QStringLiteral("000009"), QDate(2026, 12, 12), QDate(2026, 12, 13)};
    EXPECT_FALSE(SaveStayRecord(
        entry(QStringLiteral("000009"), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13")),
        gone));
    EXPECT_FALSE(DeleteStayRecord(gone));
    EXPECT_EQ(messages.texts().size(), 2);
}

TEST_F(StaySave, CheckOutBeforeCheckInIsRefused) {
    EXPECT_EQ(StayInputProblem(
                  entry(QString(), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/11"))),
              QStringLiteral("チェックアウト日付が未入力か不正な値です。"));
}

TEST_F(StaySave, AmountsThatCannotBeSummedAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        QList<ChargeLine> lodging;
        const char* told; // "" when the entry is saved
    };
    const char* const tooLarge = "宿泊科目 : 1行目の単価または数量が不正か大きすぎます。";
    const char* const sumTooLarge = "利用金額の合計が大きすぎるため保存できません。";
    const QList<Case> cases = {
        {"the largest price times 10", {line(1, "000001", "922337203685477", "10", 0)}, tooLarge},
        {"a stored price of 1E20 loaded into the grid",
         {line(1, "000001", "1e+20", "1", 0)},
         tooLarge},
        {"a stored quantity of 1E300", {line(1, "000001", "1", "1e+300", 0)}, tooLarge},
        {"lines that only overflow together",
         {line(1, "000001", "400000000000000", "1", 0),
          line(2, "000001", "400000000000000", "1", 0),
          line(3, "000001", "400000000000000", "1", 0)},
         sumTooLarge},
        {"a charge and a refund that cancel out but not in magnitude",
         {line(1, "000001", "600000000000000", "1", 0),
          line(2, "000001", "-600000000000000", "1", 0)},
         sumTooLarge},
        {"two lines just inside the limit",
         {line(1, "000001", "461168601842738", "1", 0),
          line(2, "000001", "461168601842738", "1", 0)},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(QStringLiteral("DELETE FROM T_KVX_MEISAI"));
        db.exec(QStringLiteral("DELETE FROM T_KVX_RIYOU"));
        messages.clear();
        StayEntry e = entry(QStringLiteral("000001"), QStringLiteral("2026/12/12"),
                            QStringLiteral("2026/12/13"));
        e.lines[0] = c.lodging;
        e.linesEdited[0] = true;
        const bool saved = SaveStayRecord(e, std::nullopt).has_value();
        EXPECT_EQ(saved, *c.told == 0);
        if (*c.told != 0) {
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.told)});
            EXPECT_TRUE(lines().isEmpty());
            EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_RIYOU")),
                      QStringList{QStringLiteral("0")});
        } else {
            EXPECT_EQ(lines().size(), 2);
            EXPECT_TRUE(lines().first().contains(QStringLiteral("|461168601842738|")))
                << lines().first().toStdString();
        }
    }
}

TEST(StayTotals, FiguresBeyondMoneyAreNoFigures) {
    const Currency largest = yen(922337203685477);
    // A receipt, a grid, the tax base or the total past the limit: none is shown.
    EXPECT_FALSE(ComputeStayTotals({{0, largest, 0, false}, {1, largest, 1, false}}, {0, 0}));
    EXPECT_FALSE(ComputeStayTotals({{0, largest, -1, false}, {0, largest, -1, false}}, {0, 0}));
    EXPECT_FALSE(ComputeStayTotals({{0, largest, 0, true}}, {10, 0}));
    EXPECT_FALSE(ComputeStayTotals({{0, largest, 0, false}, {3, -largest, 0, false}}, {0, 0}));
    // At the limit without tax, and a coupon that brings it back to 0.
    const std::optional<StayTotals> full = ComputeStayTotals({{0, largest, 0, true}}, {0, 0});
    ASSERT_TRUE(full);
    EXPECT_EQ(FormatYen(full->total), QStringLiteral("922,337,203,685,477"));
    EXPECT_EQ(ComputeStayTotals({{0, largest, 0, true}, {3, largest, 0, false}}, {0, 0})->sum,
              yen(0));
}

} // namespace
} // namespace kvx
