// The stay's computations without a window: line amounts, the window totals, entry dates,
// and saving, moving and deleting a stay on a real database.
#include "stays/stay_model.h"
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

// The product is exact decimal arithmetic. 0.3333 × 3 gives 0.9999 with no rounding, and 9999999 ×
// 9999 gives 99989990001, which is past the 32-bit range. If either side is empty or not a number,
// the amount is empty text.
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

// Items of each grid: lodging, a drink, sweets at the reduced rate, an advance, a taxable
// coupon and a non-taxable deposit.
BillMasters testMasters(qint64 taxRate, qint64 serviceRate = 0) {
    BillMasters m;
    // Both rates are passed as whole yen values read as percentages, so testMasters(8) means 8 %
    // tax.
    m.rules.taxRate = yen(taxRate);
    m.rules.serviceRate = yen(serviceRate);
    // Items are keyed by grid index 0 to 3. P is the non-taxable deposit, and it differs from the
    // rest only in its first flag. S is the reduced-rate sweets, and it differs only in its third
    // flag.
    m.items[0].insert(QStringLiteral("L"),
                      {QStringLiteral("宿泊"), false, false, false, QStringLiteral("宿泊"), {}});
    m.items[1].insert(
        QStringLiteral("D"),
        {QStringLiteral("ビール"), false, false, false, QStringLiteral("ビール"), {}});
    m.items[1].insert(QStringLiteral("S"),
                      {QStringLiteral("菓子"), false, false, true, QStringLiteral("菓子"), {}});
    m.items[2].insert(QStringLiteral("A"),
                      {QStringLiteral("立替"), false, false, false, QStringLiteral("立替"), {}});
    m.items[3].insert(
        QStringLiteral("C"),
        {QStringLiteral("クーポン"), false, false, false, QStringLiteral("クーポン"), {}});
    m.items[3].insert(QStringLiteral("P"),
                      {QStringLiteral("予約金"), true, false, false, QStringLiteral("予約金"), {}});
    return m;
}

// grid, item, price, receipt position (-1 none); quantity 1.
using GridLines = std::array<QList<ChargeLine>, kLineGrids>;
// Row numbers start at 1 in each grid, in the order given. The amount text is left empty. The
// receipt value is a zero-based slot: 0 prints as 領収書１ and 2 as 領収書３.
GridLines gridLines(std::initializer_list<std::tuple<int, const char*, const char*, int>> rows) {
    GridLines lines;
    for (const auto& [grid, item, price, receipt] : rows) {
        lines[grid].append({int(lines[grid].size() + 1), QString::fromLatin1(item),
                            QString::fromLatin1(price), QStringLiteral("1"), QString(), receipt});
    }
    return lines;
}

TEST(StayTotals, EachReceiptNumberIsTheBillItsStatementPrints) {
    // Lodging 10,080 on receipt 1, a drink without receipt number, a taxable coupon of 2,000
    // and a non-taxable deposit of 3,000 on receipt 1, an advance on receipt 2.
    const GridLines lines = gridLines({{0, "L", "10080", 0},
                                       {1, "D", "700", -1},
                                       {3, "C", "2000", 0},
                                       {3, "P", "3000", 0},
                                       {2, "A", "1500", 1}});
    const StayTotals totals = ComputeStayTotals(lines, BillInput(), testMasters(8)).value();
    // The grid totals include every line, even the drink that is on no receipt. Grid 3 is the
    // coupon plus the deposit: 2,000 + 3,000 = 5,000.
    EXPECT_EQ(totals.grids, (std::array{yen(10080), yen(700), yen(1500), yen(5000)}));
    // Receipt 1: 8 % of 10,080 = 806; the coupons reduce the total, not the tax.
    ASSERT_TRUE(totals.receipts[0] && totals.receipts[1]);
    EXPECT_EQ(totals.receipts[0]->tax, yen(806));
    EXPECT_EQ(totals.receipts[0]->grandTotal, yen(10080 + 806 - 5000));
    EXPECT_EQ(totals.receipts[1]->grandTotal, yen(1500));
    EXPECT_FALSE(totals.receipts[2]) << "no lines, no receipt";
    // The drink has no receipt number yet: in its grid, on no receipt.
    EXPECT_EQ(totals.sum.grandTotal, yen(10080 + 806 - 5000 + 1500));

    // There is one row for each receipt that has lines, then a 合計 row. Receipt 3 has no lines, so
    // there are 3 rows. The first cell is the usage net of coupons: 10,080 − 5,000 = 5,080. In the
    // 合計 row it is 5,080 + 1,500 = 6,580.
    const QList<ReceiptFigureRow> rows = ReceiptFigureRows(totals).value();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].caption, QStringLiteral("領収書１"));
    EXPECT_EQ(ReceiptFigureCells(rows[0].figures),
              QStringList({u"5,080"_qs, u"0"_qs, u"806"_qs, u"0"_qs, u"0"_qs, u"5,886"_qs}));
    EXPECT_EQ(rows[2].caption, QStringLiteral("合計"));
    EXPECT_EQ(ReceiptFigureCells(rows[2].figures),
              QStringList({u"6,580"_qs, u"0"_qs, u"806"_qs, u"0"_qs, u"0"_qs, u"7,386"_qs}));
}

TEST(StayTotals, ServiceChargeAndReducedRatePerReceipt) {
    // 20,000 lodging and 1,080 sweets on receipt 1, 5,000 lodging on receipt 3; service 10 %.
    const GridLines lines =
        gridLines({{0, "L", "20000", 0}, {1, "S", "1080", 0}, {0, "L", "5000", 2}});
    const StayTotals totals = ComputeStayTotals(lines, BillInput(), testMasters(10, 10)).value();
    const QList<ReceiptFigureRow> rows = ReceiptFigureRows(totals).value();
    ASSERT_EQ(rows.size(), 3);
    // Service 2,108 taxed with the 20,000 at 10 %: 2,210; 8 % of 1,080: 86.
    EXPECT_EQ(
        ReceiptFigureCells(rows[0].figures),
        QStringList({u"21,080"_qs, u"2,108"_qs, u"2,210"_qs, u"86"_qs, u"0"_qs, u"25,484"_qs}));
    EXPECT_EQ(rows[1].caption, QStringLiteral("領収書３"));
    EXPECT_EQ(ReceiptFigureCells(rows[1].figures),
              QStringList({u"5,000"_qs, u"500"_qs, u"550"_qs, u"0"_qs, u"0"_qs, u"6,050"_qs}));
    EXPECT_EQ(rows[2].figures.total, yen(25484 + 6050));
    // The standard-rate caption takes its percentage from rules.taxRate, so a rate of 10 gives
    // 消費税10%.
    EXPECT_EQ(ReceiptFigureCaptions(testMasters(10).rules),
              QStringList({u"利用額"_qs, u"サービス料"_qs, u"消費税10%"_qs, u"消費税8%"_qs,
                           u"入湯税"_qs, u"合計"_qs}));
}

TEST(FormatYen, GroupsThousands) {
    EXPECT_EQ(FormatYen(yen(0)), QStringLiteral("0"));
    EXPECT_EQ(FormatYen(yen(1234567)), QStringLiteral("1,234,567"));
    // The minus sign goes before the first group.
    EXPECT_EQ(FormatYen(yen(-3000)), QStringLiteral("-3,000"));
}

// Zero-padded and unpadded slash forms are accepted, as is the 8-digit compact form. Impossible
// days, month 13, times and text all give an invalid QDate, not an error.
TEST(EntryDate, ReadsTheFormsAClerkTypes) {
    EXPECT_EQ(ParseEntryDate(QStringLiteral("2026/12/12")), QDate(2026, 12, 12));
    EXPECT_EQ(ParseEntryDate(QStringLiteral("2026/1/5")), QDate(2026, 1, 5));
    EXPECT_EQ(ParseEntryDate(QStringLiteral("20261231")), QDate(2026, 12, 31));
    for (const char* bad : {"", "2026/02/30", "20261301", "12:30", "abc"})
        EXPECT_FALSE(ParseEntryDate(QString::fromLatin1(bad)).isValid()) << bad;
}

TEST(HeaderRules, NightsAndDatesFollowEachOtherAndLodgingCountsPersonNights) {
    const struct {
        const char* in;
        const char* out;
        const char* nights; // from the dates
    } between[] = {
        {"2026/12/12", "2026/12/14", "2"},
        {"2026/12/31", "2027/1/1", "1"},
        {"2026/12/12", "2026/12/12", "0"},
        {"2026/12/12", "2026/12/10", "-2"},
        {"2026/12/12", "", ""},
        {"2026/13/01", "2026/12/14", ""},
    };
    for (const auto& c : between)
        EXPECT_EQ(NightsBetween(QString::fromUtf8(c.in), QString::fromUtf8(c.out)),
                  QString::fromUtf8(c.nights))
            << c.in << " " << c.out;
    // 12/30 plus 3 nights is 2027/01/02, written zero-padded. Non-numeric nights leave the
    // check-in date as it was. Empty nights, or an unreadable check-in, give empty text.
    EXPECT_EQ(CheckOutAfter(QStringLiteral("2026/12/30"), QStringLiteral("3")),
              QStringLiteral("2027/01/02"));
    EXPECT_EQ(CheckOutAfter(QStringLiteral("2026/12/30"), QStringLiteral("x")),
              QStringLiteral("2026/12/30"));
    EXPECT_EQ(CheckOutAfter(QStringLiteral("2026/12/30"), QString()), QString());
    EXPECT_EQ(CheckOutAfter(QStringLiteral("yesterday"), QStringLiteral("1")), QString());
    EXPECT_EQ(ShownEntryDate(QStringLiteral("2026/1/5")), QStringLiteral("2026/01/05"));
    // A date without a year cannot be read, so it is shown as typed.
    EXPECT_EQ(ShownEntryDate(QStringLiteral("1/5")), QStringLiteral("1/5"));

    BillInput facts;
    facts.adults = 2;
    facts.children = 0;
    facts.nights = 3;
    // With false the quantity is people × nights: (2 + 0) × 3 = 6. With true it is 3, one a night.
    // A day use counts as one night, so 2 people × 1 = 2.
    EXPECT_EQ(LodgingQuantity(facts, false), 6);
    EXPECT_EQ(LodgingQuantity(facts, true), 3) << "no child still starts at one a night";
    facts.nights = 0; // a day use
    EXPECT_EQ(LodgingQuantity(facts, false), 2);
}

class StaySaving : public ::testing::Test {
protected:
    // An empty guestId asks the save to create the guest, and the first one gets 000001. Setting
    // headerEdited is what makes the header part of the save.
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
    // The amount is filled with LineAmountText, so stored lines carry the same product the grid
    // would show.
    static ChargeLine line(int row, const char* item, const char* price, const char* qty,
                           int receipt) {
        return {row,
                QString::fromLatin1(item),
                QString::fromLatin1(price),
                QString::fromLatin1(qty),
                LineAmountText(QString::fromLatin1(price), QString::fromLatin1(qty)),
                receipt};
    }
    // The fixed ordering keeps row comparisons stable whatever order the lines were inserted in.
    QStringList lines() {
        return db.rows(
            QStringLiteral("SELECT ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, "
                           "RYOSYUNO, RYOSYUDT FROM T_KVX_MEISAI ORDER BY CKIDATE, KBN, LNO"));
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
};

TEST_F(StaySaving, NewGuestAndStayWithLinesInOneGo) {
    StayEntry e = entry(QString(), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/14"));
    e.lines[0] = {line(1, "000001", "15000", "2", 0)};
    e.lines[3] = {line(3, "000001", "-5000", "1", 1)};
    // Only grids 0 and 3 are flagged as edited, so only their lines are written.
    e.linesEdited = {true, false, false, true};
    const std::optional<StayKey> key = SaveStayRecord(e, std::nullopt).key;
    ASSERT_TRUE(key);
    EXPECT_EQ(key->guestId, QStringLiteral("000001"));
    EXPECT_EQ(db.rows(QStringLiteral(
                  "SELECT ID, KBN, CKIDATE, HAKUSU, CKODATE, KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("000001|0|2026/12/12|2|2026/12/14|0")}));
    // Grid index 0 is stored as KBN 1 and grid 3 as KBN 4. Receipt slot 0 becomes RYOSYUNO 1 and
    // slot 1 becomes 2. LNO keeps the row given, 3 included. No receipt date is set.
    EXPECT_EQ(
        lines(),
        QStringList({QStringLiteral("000001|2026/12/12|2026/12/14|1|1|000001|15000|2|1|NULL"),
                     QStringLiteral("000001|2026/12/12|2026/12/14|4|3|000001|-5000|1|2|NULL")}));
}

TEST_F(StaySaving, AStayWithTheSameGuestAndDatesIsRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(
        SaveStayRecord(entry(QString(), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13")),
                       std::nullopt));
    // The first save must not leave messages behind, so the count below sees only the refusal.
    messages.clear();
    EXPECT_FALSE(SaveStayRecord(
        entry(QStringLiteral("000001"), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13")),
        std::nullopt));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("既に登録されています")));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("1")}));
}

TEST_F(StaySaving, AnUpdateOfAStayThatIsGoneIsAFailureNotASuccess) {
    const StayKey gone{QStringLiteral("000009"), QDate(2026, 12, 12), QDate(2026, 12, 13)};
    // The update and the delete of the missing stay each fail and each add one message, hence two
    // in total.
    EXPECT_FALSE(SaveStayRecord(
        entry(QStringLiteral("000009"), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13")),
        gone));
    EXPECT_FALSE(DeleteStayRecord(gone));
    EXPECT_EQ(messages.texts().size(), 2);
}

TEST_F(StaySaving, ARoomHeldOnANightOfTheStayStopsTheSaveWithTheQuestionToAsk) {
    ASSERT_TRUE(db.exec(
        QStringLiteral("INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('000003', '萩の間')")));
    // 佐藤 holds 萩の間 from the 12th to the 14th.
    StayEntry held = entry(QString(), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/14"));
    held.header.surname = QStringLiteral("佐藤");
    held.header.roomId = QStringLiteral("000003");
    const std::optional<StayKey> sato = SaveStayRecord(held, std::nullopt).key;
    ASSERT_TRUE(sato);
    const struct {
        const char* in;
        const char* out;
        bool asked;
    } cases[] = {
        {"2026/12/11", "2026/12/13", true},  // its first night
        {"2026/12/13", "2026/12/15", true},  // its last night
        {"2026/12/10", "2026/12/16", true},  // around it
        {"2026/12/14", "2026/12/15", false}, // arriving the day 佐藤 leaves
        {"2026/12/10", "2026/12/12", false}, // leaving the day 佐藤 arrives
        {"2026/12/13", "2026/12/13", false}, // a day use holds no night
    };
    const QString question =
        QStringLiteral("萩の間は次の利用と泊日が重なっています。\n　佐藤様　"
                       "2026/12/12～2026/12/14\nこのまま保存してもよろしいですか？");
    for (const auto& c : cases) {
        StayEntry e = entry(QString(), QString::fromLatin1(c.in), QString::fromLatin1(c.out));
        e.header.roomId = QStringLiteral("000003");
        const StaySave saved = SaveStayRecord(e, std::nullopt);
        // A StaySave converts to true only on success. When the room question is asked the save is
        // refused and the question comes back in roomQuestion.
        EXPECT_EQ(!saved, c.asked) << c.in << " " << c.out;
        EXPECT_EQ(saved.roomQuestion, c.asked ? question : QString()) << c.in;
        if (!c.asked) {
            // Saved cases are deleted again, so every case is checked against 佐藤's stay alone.
            ASSERT_TRUE(DeleteStayRecord(*saved.key));
        }
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << "the core asks nothing itself";
    // Accepted keeps the clerk's choice; saving 佐藤's own stay again asks nothing.
    StayEntry second = entry(QString(), QStringLiteral("2026/12/13"), QStringLiteral("2026/12/14"));
    second.header.roomId = QStringLiteral("000003");
    // The same entry is refused while sharing is not accepted and saved with
    // RoomSharing::Accepted.
    EXPECT_FALSE(SaveStayRecord(second, std::nullopt));
    EXPECT_TRUE(SaveStayRecord(second, std::nullopt, RoomSharing::Accepted));
    held.header.guestId = sato->guestId;
    held.header.checkOut = QStringLiteral("2026/12/13");
    // Passing sato as the key updates 佐藤's own stay. Now 12th–13th, it no longer meets the
    // 13th–14th stay, and its own old nights are not counted against it.
    const StaySave shortened = SaveStayRecord(held, sato);
    EXPECT_TRUE(shortened) << "the other party's nights no longer overlap: "
                           << shortened.roomQuestion.toStdString();
}

TEST_F(StaySaving, CheckOutBeforeCheckInIsRefused) {
    EXPECT_EQ(StayInputProblem(
                  entry(QString(), QStringLiteral("2026/12/12"), QStringLiteral("2026/12/11"))),
              QStringLiteral("チェックアウト日付が未入力か不正な値です。"));
}

TEST_F(StaySaving, AmountsThatCannotBeSummedAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        QList<ChargeLine> lodging;
        const char* told; // "" when the entry is saved
    };
    // A single line whose price times quantity cannot be held is reported with its grid and row. A
    // set of lines whose sum cannot be held gets the separate sum message.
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
        // Both tables and the messages are cleared, so each case starts from an empty database and
        // message list.
        db.exec(QStringLiteral("DELETE FROM T_KVX_MEISAI"));
        db.exec(QStringLiteral("DELETE FROM T_KVX_RIYOU"));
        messages.clear();
        StayEntry e = entry(QStringLiteral("000001"), QStringLiteral("2026/12/12"),
                            QStringLiteral("2026/12/13"));
        e.lines[0] = c.lodging;
        e.linesEdited[0] = true;
        const bool saved = bool(SaveStayRecord(e, std::nullopt));
        // An empty told string marks a case that must save.
        EXPECT_EQ(saved, *c.told == 0);
        if (*c.told != 0) {
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.told)});
            // A refused case writes neither lines nor a stay row.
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
    const char* largest = "922337203685477";
    const BillMasters masters = testMasters(0);
    // A receipt, a grid, the tax or the sum of the receipts past the limit: none is shown.
    EXPECT_FALSE(ComputeStayTotals(gridLines({{0, "L", largest, 0}, {1, "D", largest, 0}}),
                                   BillInput(), masters));
    // Two lines with no receipt reach the limit only through their grid total.
    EXPECT_FALSE(ComputeStayTotals(gridLines({{0, "L", largest, -1}, {0, "L", largest, -1}}),
                                   BillInput(), masters));
    // At 10 %, the tax on the largest price alone is past the limit.
    EXPECT_FALSE(
        ComputeStayTotals(gridLines({{0, "L", largest, 0}}), BillInput(), testMasters(10)));
    // Each receipt stays within the limit, but their sum does not.
    EXPECT_FALSE(ComputeStayTotals(gridLines({{0, "L", largest, 0}, {0, "L", largest, 1}}),
                                   BillInput(), masters));
    // At the limit without tax, and a coupon that brings it back to 0.
    const std::optional<StayTotals> full =
        ComputeStayTotals(gridLines({{0, "L", largest, 0}}), BillInput(), masters);
    ASSERT_TRUE(full);
    EXPECT_EQ(FormatYen(full->sum.grandTotal), QStringLiteral("922,337,203,685,477"));
    // A coupon equal to the lodging brings the grand total back to exactly 0.
    EXPECT_EQ(ComputeStayTotals(gridLines({{0, "L", largest, 0}, {3, "C", largest, 0}}),
                                BillInput(), masters)
                  ->sum.grandTotal,
              yen(0));
}

} // namespace
} // namespace kvx
