// The books against the receipts on one real database: with a service charge, bath tax per
// person, reduced-rate sweets, coupons, several receipt numbers and one receipt already
// issued, the daily report, the sales summary and the guest history each add up to exactly
// what the statements print.
#include "guests/stay_history.h"
#include "reports/daily_sales.h"
#include "reports/fixtures/report_fixture.h"
#include "reports/sales_summary.h"
#include "stays/receipt_issue.h"
#include "stays/statement.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// Builds one database for every test in the suite. SVCRATE is set to 10, bath-tax class 1 is set
// at 150, and two guests are added. 000001 gets an open stay over two receipts. 000002 gets a
// one-night stay whose receipt is issued on kDay.
class BooksReconcile : public ::testing::Test {
protected:
    BooksReconcile() {
        inn.db().exec(u"UPDATE T_KVX_ENV SET SVCRATE = 10"_qs);
        inn.db().exec(u"INSERT INTO T_KVX_SOKYAKU VALUES (1, 0, '団体', 0, 0, 150)"_qs);
        inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs);
        inn.addGuest(u"000002"_qs, u"佐藤"_qs, u"花子"_qs);
        // Two nights, two adults: 4 × 150 of bath tax on each statement.
        inn.addStay(u"000001"_qs, kIn, kOut);
        // The last argument picks the receipt: the four lines ending in 1 form 000001's receipt 1,
        // and the two ending in 2 form receipt 2. The kind "4" line of 5000 is what the sales
        // summary later reads as coupons.
        inn.addLine(u"000001"_qs, kIn, kOut, u"1"_qs, u"000001"_qs, 16500, 2, 1);
        inn.addLine(u"000001"_qs, kIn, kOut, u"2"_qs, u"000001"_qs, 777, 3, 1);
        inn.addLine(u"000001"_qs, kIn, kOut, u"2"_qs, u"000003"_qs, 1080, 1, 1);
        inn.addLine(u"000001"_qs, kIn, kOut, u"4"_qs, u"000002"_qs, 5000, 1, 1);
        inn.addLine(u"000001"_qs, kIn, kOut, u"2"_qs, u"000002"_qs, 1234, 1, 2);
        inn.addLine(u"000001"_qs, kIn, kOut, u"3"_qs, u"000001"_qs, 3000, 1, 2);
        // One night, three adults; its receipt already issued on the day it left.
        inn.addStay(u"000002"_qs, u"2024/03/16"_qs, kOut);
        inn.addLine(u"000002"_qs, u"2024/03/16"_qs, kOut, u"1"_qs, u"000001"_qs, 9999, 3, 1);
        // The first update sets the head counts of every stay, and the second then overrides
        // 000002 alone, so the two must run in this order.
        inn.db().exec(u"UPDATE T_KVX_RIYOU SET NINZU1 = 2, NINZU2 = 1"_qs);
        inn.db().exec(u"UPDATE T_KVX_RIYOU SET NINZU1 = 3 WHERE ID = '000002'"_qs);
        const StayKey issued{u"000002"_qs, QDate(2024, 3, 16), kDay};
        // Marks 000002's stay issued on kDay, using the statement computed just before it.
        EXPECT_TRUE(MarkStatementsIssued(issued, {statement(issued, 1)}, kDay));
        // The issued receipt as it was printed.
        inn.db().exec(u"UPDATE T_KVX_MEISAI SET RYOSYUDT = NULL WHERE ID = '000002'"_qs);
        // The issue date was cleared only for this one computation and is written back right
        // after. That way issuedBill holds the receipt's figures while every report still sees it
        // as issued on kDay.
        issuedBill = statement(issued, 1).bill;
        inn.db().exec(u"UPDATE T_KVX_MEISAI SET RYOSYUDT = #2024/03/17# WHERE ID = '000002'"_qs);
    }
    // A failed computation is reported through EXPECT_TRUE and yields an empty Statement, so the
    // test carries on and fails on its sums instead of dereferencing nothing.
    static Statement statement(const StayKey& key, int receipt) {
        std::optional<Statement> s = ComputeStatement(key, receipt);
        EXPECT_TRUE(s);
        return s.value_or(Statement());
    }
    // What the statements print: the open ones of 000001, the issued one of 000002.
    QList<Bill> receipts() {
        // 000001's stay is keyed by its check-in and kDay, and receipts 1 and 2 are its two open
        // statements.
        const StayKey open{u"000001"_qs, QDate(2024, 3, 15), kDay};
        return {statement(open, 1).bill, statement(open, 2).bill, issuedBill};
    }
    // Returns the first cell written at the address, or an empty string when the sheet writes
    // nothing there.
    static QString cell(const ReportSheet& sheet, const QString& address) {
        for (const CellWrite& c : sheet.cells) {
            if (c.address == address)
                return c.value.toString();
        }
        return QString();
    }
    // Returns the row part of the first cell whose text equals label, taking everything after the
    // first character, so it assumes a one-letter column: "D12" gives "12". An absent label gives
    // an empty string.
    static QString rowOf(const ReportSheet& sheet, const QString& label) {
        for (const CellWrite& c : sheet.cells) {
            if (c.value.toString() == label)
                return c.address.mid(1);
        }
        return QString();
    }

    // These members are declared after the constructor but initialised before its body runs, which
    // the constructor's use of kIn, kOut and kDay depends on.
    const QString kIn = u"2024/03/15"_qs, kOut = u"2024/03/17"_qs;
    const QDate kDay{2024, 3, 17};
    test::ReportFixture inn{10};
    test::ScriptedMessages messages;
    Bill issuedBill;
};

TEST_F(BooksReconcile, DailyReportEndsWithTheSumOfTheDaysReceipts) {
    Currency total, bath, tax, service;
    for (const Bill& bill : receipts()) {
        total += bill.grandTotal;
        bath += bill.bathTax;
        tax += bill.tax;
        service += bill.service;
    }
    // Both sums must be positive, so the bath-tax and service rows are checked against real
    // amounts rather than zero on both sides.
    ASSERT_GT(bath, Currency());
    ASSERT_GT(service, Currency());
    const std::optional<ReportSheet> sheet = readDailySalesSheet(kDay);
    // If the sheet cannot be read, the scripted messages are printed with the failure.
    ASSERT_TRUE(sheet) << messages.texts().join(u'\n').toStdString();
    const QString last = rowOf(*sheet, u"＊＊＊領収書合計＊＊＊"_qs);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(cell(*sheet, u"D"_qs + last), total.toString());
    // framedRange ending on the receipt-total row shows that this total is the sheet's last line.
    EXPECT_EQ(sheet->framedRange, u"A3:E"_qs + last) << "it is the last line";
    EXPECT_EQ(cell(*sheet, u"D"_qs + rowOf(*sheet, u"　＊＊＊ 入湯税計　＊＊＊"_qs)),
              bath.toString());
    EXPECT_EQ(cell(*sheet, u"D"_qs + rowOf(*sheet, u"　＊＊＊ 消費税計　＊＊＊"_qs)),
              tax.toString());
    EXPECT_EQ(cell(*sheet, u"D"_qs + rowOf(*sheet, u"　＊＊＊ サービス料計　＊＊＊"_qs)),
              service.toString());
}

TEST_F(BooksReconcile, SalesSummaryAndGuestHistoryShowEachStaysReceipts) {
    const QList<Bill> bills = receipts();
    const auto stays = readSalesStays({QDate(2024, 3, 1), QDate(2024, 4, 1)});
    ASSERT_TRUE(stays);
    // Relies on 000001's stay, which checks in a day earlier, coming back first.
    ASSERT_EQ(stays->size(), 2);
    const BillTotals& yamada = stays->at(0).bills;
    EXPECT_EQ(yamada.grandTotal, bills[0].grandTotal + bills[1].grandTotal);
    EXPECT_EQ(yamada.bathTax, bills[0].bathTax + bills[1].bathTax);
    // The kind "4" line of 5000 on receipt 1 comes back as −5000 of coupons.
    EXPECT_EQ(yamada.coupons, Currency::fromYen(-5000));
    EXPECT_EQ(stays->at(1).bills.grandTotal, bills[2].grandTotal);
    const std::optional<ReportSheet> sheet =
        salesSummarySheet({QDate(2024, 3, 1), QDate(2024, 4, 1)}, *stays);
    ASSERT_TRUE(sheet);
    // On the grand-total row, column H holds the total of all three receipts and column F their
    // bath tax.
    const QString grand = rowOf(*sheet, u"（総合計）"_qs);
    EXPECT_EQ(cell(*sheet, u"H"_qs + grand),
              (bills[0].grandTotal + bills[1].grandTotal + bills[2].grandTotal).toString());
    EXPECT_EQ(cell(*sheet, u"F"_qs + grand),
              (bills[0].bathTax + bills[1].bathTax + bills[2].bathTax).toString());

    QList<StayHistoryRow> history;
    ASSERT_TRUE(ReadStayHistory(u"000001"_qs, history));
    // 000001 has one stay, so its single history row must cover both of its receipts.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].total, bills[0].grandTotal + bills[1].grandTotal);
    EXPECT_EQ(history[0].tax, bills[0].tax + bills[1].tax);
}

} // namespace
} // namespace kvx
