// An issued receipt is a fact of the books: after any master changes, every report counts it
// as it was issued, while an open receipt of the same stay follows the new rule, and the two
// add up without counting a line twice.
#include "billing/issued_bills.h"
#include "guests/stay_history.h"
#include "reports/daily_sales.h"
#include "reports/fixtures/report_fixture.h"
#include "reports/sales_summary.h"
#include "reports/tax_filing.h"
#include "stays/receipt_issue.h"
#include "stays/receipt_register.h"
#include "stays/statement.h"
#include "support/scripted_messages.h"
#include "zulcom/save_transaction.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// Writes one "address, tab, value" line per cell in the sheet's order, so two sheets compare cell
// for cell and a mismatch prints readably.
QString text(const SheetCells& cells) {
    QString all;
    for (const CellWrite& cell : cells)
        all += cell.address + u'\t' + cell.value.toString() + u'\n';
    return all;
}

// The values of the last row holding `label`, by column, without the row's number: a section
// that moved down still compares equal. Column `skip` is left out.
QString rowValues(const ReportSheet& sheet, const QString& label, QChar skip = {}) {
    // The loop keeps overwriting row, so the last cell with the label wins. address.mid(1) assumes
    // a one-letter column, so "B7" gives "7".
    QString row;
    for (const CellWrite& cell : sheet.cells) {
        if (cell.value.toString() == label)
            row = cell.address.mid(1);
    }
    QString values;
    for (const CellWrite& cell : sheet.cells) {
        // When no cell holds the label, row stays empty and nothing is added, so two sheets that
        // both lack the label compare equal. The default skip is a null QChar, which matches no
        // column letter.
        if (!row.isEmpty() && cell.address.mid(1) == row && cell.address[0] != skip)
            values += cell.address.left(1) + u'\t' + cell.value.toString() + u'\n';
    }
    return values;
}

// Same last-match row search as rowValues. Without a match, row is empty and the lookup is for the
// bare column as an address, so the result is normally an empty string.
QString cellAt(const ReportSheet& sheet, const QString& column, const QString& label) {
    QString row;
    for (const CellWrite& cell : sheet.cells) {
        if (cell.value.toString() == label)
            row = cell.address.mid(1);
    }
    for (const CellWrite& cell : sheet.cells) {
        if (cell.address == column + row)
            return cell.value.toString();
    }
    return QString();
}

// One master edit per instantiation. name becomes the test's suffix, and sql is split at every
// ";", so no statement may hold a semicolon inside a literal.
struct MasterChange {
    const char* name;
    const char* sql;      // statements separated by ";"
    bool changesOpenBill; // the open receipt's total follows it
};

class IssuedReceiptFacts : public ::testing::TestWithParam<MasterChange> {
protected:
    // Adds bath-tax classes 1 and 0, and two lodging-tax tiers for one place split at 20000, the
    // upper one open-ended. That place is made the one in use before the stays A and C are built.
    IssuedReceiptFacts() {
        inn.db().exec(u"INSERT INTO T_KVX_SOKYAKU VALUES (1, 0, '団体', 0, 0, 150)"_qs);
        inn.db().exec(u"INSERT INTO T_KVX_SOKYAKU VALUES (0, 0, '一般', 0, 99999, 100)"_qs);
        inn.db().exec(u"INSERT INTO T_KVX_SYUKUZEI (CODE, NAME, LOWER, UPPER, AMOUNT, CHILDFREE) "
                      "VALUES ('京都市', '宿泊税（京都市）', 0, 20000, 200, 1)"_qs);
        inn.db().exec(u"INSERT INTO T_KVX_SYUKUZEI (CODE, NAME, LOWER, UPPER, AMOUNT, CHILDFREE) "
                      "VALUES ('京都市', '宿泊税（京都市）', 20000, NULL, 500, 1)"_qs);
        inn.db().exec(u"INSERT INTO T_KVX_SYUKUZEIUSE VALUES ('京都市')"_qs);
        inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs);
        inn.addGuest(u"000002"_qs, u"佐藤"_qs, u"花子"_qs);
        // A: two nights, two adults; receipt 1 issued, receipt 2 (beer, a lodging line) open.
        inn.addStay(u"000001"_qs, u"2026/12/11"_qs, u"2026/12/13"_qs);
        // The last argument picks the receipt, and the one before it is the quantity. A's receipt
        // 1 takes the three lines ending in 1, and receipt 2 takes the beer and the 9000 lodging
        // line.
        inn.addLine(u"000001"_qs, u"2026/12/11"_qs, u"2026/12/13"_qs, u"1"_qs, u"000001"_qs, 16500,
                    2, 1);
        inn.addLine(u"000001"_qs, u"2026/12/11"_qs, u"2026/12/13"_qs, u"2"_qs, u"000001"_qs, 777, 3,
                    1);
        inn.addLine(u"000001"_qs, u"2026/12/11"_qs, u"2026/12/13"_qs, u"4"_qs, u"000002"_qs, 5000,
                    1, 1);
        inn.addLine(u"000001"_qs, u"2026/12/11"_qs, u"2026/12/13"_qs, u"2"_qs, u"000001"_qs, 1234,
                    2, 2);
        inn.addLine(u"000001"_qs, u"2026/12/11"_qs, u"2026/12/13"_qs, u"1"_qs, u"000001"_qs, 9000,
                    1, 2);
        // C: one night, all issued, leaving the next day.
        inn.addStay(u"000002"_qs, u"2026/12/13"_qs, u"2026/12/14"_qs);
        inn.addLine(u"000002"_qs, u"2026/12/13"_qs, u"2026/12/14"_qs, u"1"_qs, u"000001"_qs, 25000,
                    1, 1);
        inn.addLine(u"000002"_qs, u"2026/12/13"_qs, u"2026/12/14"_qs, u"2"_qs, u"000003"_qs, 1080,
                    2, 1);
        inn.db().exec(u"UPDATE T_KVX_RIYOU SET NINZU1 = 2, NINZU2 = 1, HAKUSU = 2 WHERE ID = "
                      "'000001'"_qs);
        inn.db().exec(u"UPDATE T_KVX_RIYOU SET NINZU1 = 1 WHERE ID = '000002'"_qs);
        // The band method: each lodging line pays by its price, open ones too.
        inn.db().exec(u"UPDATE T_KVX_RIYOU SET SOKYAKU = 0"_qs);
        // A and C each issue their receipt 1 on their own check-out day.
        issuedA = issue(kA, 1, QDateTime(QDate(2026, 12, 13), QTime(10, 5)));
        issuedC = issue(kC, 1, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        // Read only after A's receipt 1 is issued, because open() asks for receipt 1 and gets the
        // former receipt 2 only after that renumbering.
        openBefore = open().bill;
    }

    // Issued as F8 issues it, without the PDF: registered with its figures and marked.
    static Bill issue(const StayKey& key, int receipt, const QDateTime& when) {
        // Pays the whole grand total in cash, reserves one serial and registers the receipt inside
        // one transaction. After the commit it marks the statement issued on the date of when. The
        // returned Bill is the issued figure the tests compare against.
        std::optional<Statement> s = ComputeStatement(key, receipt);
        EXPECT_TRUE(s);
        s->receivedOn = when.date();
        s->payment = {{kCashMethod, u"現金"_qs, s->bill.grandTotal}};
        SaveTransaction transaction;
        EXPECT_TRUE(transaction.begin());
        s->serial = ReserveReceiptSerials(transaction, 1).value_or(0);
        EXPECT_TRUE(RegisterReceipts(transaction, {*s}, u"x.pdf"_qs, {}, when));
        EXPECT_TRUE(transaction.commit());
        EXPECT_TRUE(MarkStatementsIssued(key, {*s}, when.date()));
        return s->bill;
    }
    // The open receipt of A: number 2 renumbered to 1 when 1 was issued.
    Statement open() const {
        std::optional<Statement> s = ComputeStatement(kA, 1);
        EXPECT_TRUE(s);
        return s.value_or(Statement());
    }

    struct Books {
        QString daily13, daily14, salesRowC, salesTotalA, lodgingDay14, bathDay14, register_;
        Currency historyA, historyC;
    };
    // Reads each report once: A's check-out day receipt total, C's whole check-out day sheet, C's
    // summary row, A's stay total, the 14th's rows of both tax filings, the register and each
    // guest's history total.
    Books books() {
        Books b;
        const std::optional<ReportSheet> d13 = readDailySalesSheet(QDate(2026, 12, 13));
        const std::optional<ReportSheet> d14 = readDailySalesSheet(QDate(2026, 12, 14));
        const SalesPeriod month{QDate(2026, 12, 1), QDate(2027, 1, 1)};
        const std::optional<QList<SalesStay>> stays = readSalesStays(month);
        const std::optional<ReportSheet> sales =
            stays ? salesSummarySheet(month, *stays) : std::nullopt;
        const std::optional<TaxFiling> lodging = ReadLodgingTaxFiling(QDate(2026, 12, 1));
        const std::optional<TaxFiling> bath = ReadBathTaxFiling(QDate(2026, 12, 1));
        EXPECT_TRUE(d13 && d14 && sales && lodging && bath);
        // After EXPECT_TRUE has reported the failure, an empty Books is returned, so the
        // comparisons fail rather than dereference an empty optional.
        if (!d13 || !d14 || !sales || !lodging || !bath)
            return b;
        b.daily13 = cellAt(*d13, u"D"_qs, u"＊＊＊領収書合計＊＊＊"_qs);
        b.daily14 = text(d14->cells);
        // The summary row is found by the guest's family and given names written together.
        b.salesRowC = rowValues(*sales, u"佐藤花子"_qs);
        for (const SalesStay& stay : *stays) {
            // A is picked out of the month's stays by its check-in date.
            if (stay.checkIn == kA.checkIn)
                b.salesTotalA = stay.bills.grandTotal.toString();
        }
        b.lodgingDay14 = rowValues(TaxFilingSheet(*lodging), u"14日"_qs);
        b.bathDay14 = rowValues(TaxFilingSheet(*bath), u"14日"_qs);
        // Each receipt FindReceipts gives for an empty filter adds its serial, addressee, total,
        // bath tax and lodging tax. Any change to a stored figure therefore shows in the text.
        for (const RegisteredReceipt& r : FindReceipts({}).value_or(QList<RegisteredReceipt>()))
            b.register_ +=
                QStringLiteral("%1 %2 %3 %4 %5\n")
                    .arg(r.serial)
                    .arg(r.addressee)
                    .arg(r.total.toString(), r.bathTax.toString(), r.lodgingTax.toString());
        // history is reused for both guests. value(0) yields a default row when a read comes back
        // empty, giving a default total instead of indexing past the end.
        QList<StayHistoryRow> history;
        EXPECT_TRUE(ReadStayHistory(u"000001"_qs, history));
        b.historyA = history.value(0).total;
        EXPECT_TRUE(ReadStayHistory(u"000002"_qs, history));
        b.historyC = history.value(0).total;
        return b;
    }

    const StayKey kA{u"000001"_qs, QDate(2026, 12, 11), QDate(2026, 12, 13)};
    const StayKey kC{u"000002"_qs, QDate(2026, 12, 13), QDate(2026, 12, 14)};
    test::ReportFixture inn{10};
    test::ScriptedMessages messages;
    Bill issuedA, issuedC, openBefore;
};

TEST_P(IssuedReceiptFacts, BooksKeepWhatWasIssuedAndOpenReceiptsFollowTheNewRule) {
    // The books before are taken with both receipts issued and the masters untouched.
    const Books before = books();
    // What the books held before: A's issued and open receipt, C's issued one.
    EXPECT_EQ(before.historyA, issuedA.grandTotal + openBefore.grandTotal);
    EXPECT_EQ(before.historyC, issuedC.grandTotal);
    // Both taxes must be nonzero on A's issued receipt, so keeping them unchanged is a real check.
    ASSERT_NE(issuedA.lodgingTax, Currency());
    ASSERT_NE(issuedA.bathTax, Currency());

    // Each statement runs on its own, and no parameter ends in ";", so no empty statement is
    // executed.
    for (const QString& sql : QString::fromUtf8(GetParam().sql).split(u';'))
        ASSERT_TRUE(inn.db().exec(sql)) << sql.toStdString();

    const Bill openAfter = open().bill;
    // The open bill's total must change exactly when changesOpenBill says. The guest-name change
    // leaves it as computed before.
    EXPECT_EQ(openAfter.grandTotal != openBefore.grandTotal, GetParam().changesOpenBill);
    const Books after = books();
    // C is all issued: its day, its row and its filing day are cell for cell as they were.
    EXPECT_EQ(after.daily14, before.daily14);
    EXPECT_EQ(after.salesRowC, before.salesRowC);
    EXPECT_EQ(after.lodgingDay14, before.lodgingDay14);
    EXPECT_EQ(after.bathDay14, before.bathDay14);
    EXPECT_EQ(after.historyC, before.historyC);
    EXPECT_EQ(after.register_, before.register_);
    // A adds its issued receipt as issued and its open one as it is computed now.
    const QString sum = (issuedA.grandTotal + openAfter.grandTotal).toString();
    // The history, the summary's stay total and the check-out day's receipt total must all equal
    // the issued receipt plus the open one as recomputed. Counting a line in both would break the
    // equality.
    EXPECT_EQ(after.historyA.toString(), sum);
    EXPECT_EQ(after.salesTotalA, sum);
    EXPECT_EQ(after.daily13, sum);
}

// Seven master changes, each named for its test instance, and only the guest and addressee change
// is expected to leave the open total alone.
INSTANTIATE_TEST_SUITE_P(
    EachMaster, IssuedReceiptFacts,
    ::testing::Values(
        MasterChange{"TaxRate", "UPDATE T_KVX_ENV SET SYOHIZEI = 8", true},
        MasterChange{"ServiceRate", "UPDATE T_KVX_ENV SET SVCRATE = 10", true},
        MasterChange{"BathTaxBandsAndClassAmounts",
                     "UPDATE T_KVX_SOKYAKU SET NYUTOZEI = 300;"
                     "UPDATE T_KVX_SOKYAKU SET UPPER = 20000 WHERE ID = 0",
                     true},
        MasterChange{"LodgingTaxTiers",
                     "UPDATE T_KVX_SYUKUZEI SET AMOUNT = 400 WHERE LOWER = 0;"
                     "UPDATE T_KVX_SYUKUZEI SET AMOUNT = 1000 WHERE LOWER = 20000",
                     true},
        MasterChange{"LodgingTaxPlaceChanged",
                     "DELETE FROM T_KVX_SYUKUZEIUSE;"
                     "INSERT INTO T_KVX_SYUKUZEIUSE VALUES ('東京都')",
                     true},
        MasterChange{"ItemNameFlagsAndPrice",
                     "UPDATE T_KVX_KOMOKU SET NAME = '生ビール', NAMEP = '生ビール', TANKA = 900, "
                     "KAZEI = 1 WHERE KBN = '2' AND ID = '000001';"
                     "DELETE FROM T_KVX_KOMOKUZEI",
                     true},
        MasterChange{"GuestNameAndAddressee",
                     "UPDATE T_KVX_USER SET NAME1 = '鈴木', NAME2 = '一郎' WHERE ID = '000001';"
                     "UPDATE T_KVX_RIYOU SET RYOSYUNM1 = '株式会社テスト'",
                     false}),
    [](const ::testing::TestParamInfo<MasterChange>& info) { return info.param.name; });

// The lines of an issued receipt are listed under the names they were issued with.
TEST(IssuedReceiptLines, DailySalesListIssuedLinesAsIssuedAndOpenOnesAsNamedNow) {
    // A fresh fixture holds one stay with two beer lines at 700: quantity 2 on receipt 1 and
    // quantity 1 on receipt 2.
    test::ReportFixture inn{10};
    test::ScriptedMessages messages;
    inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs);
    inn.addStay(u"000001"_qs, u"2026/12/12"_qs, u"2026/12/13"_qs);
    inn.addLine(u"000001"_qs, u"2026/12/12"_qs, u"2026/12/13"_qs, u"2"_qs, u"000001"_qs, 700, 2, 1);
    inn.addLine(u"000001"_qs, u"2026/12/12"_qs, u"2026/12/13"_qs, u"2"_qs, u"000001"_qs, 700, 1, 2);
    const StayKey key{u"000001"_qs, QDate(2026, 12, 12), QDate(2026, 12, 13)};
    std::optional<Statement> s = ComputeStatement(key, 1);
    ASSERT_TRUE(s);
    SaveTransaction transaction;
    ASSERT_TRUE(transaction.begin());
    s->serial = ReserveReceiptSerials(transaction, 1).value_or(0);
    // Only receipt 1 is registered and marked issued, at 8:00 on the check-out day.
    ASSERT_TRUE(RegisterReceipts(transaction, {*s}, u"x.pdf"_qs, {},
                                 QDateTime(QDate(2026, 12, 13), QTime(8, 0))));
    ASSERT_TRUE(transaction.commit());
    ASSERT_TRUE(MarkStatementsIssued(key, {*s}, QDate(2026, 12, 13)));
    // The item is renamed only after issuing, so the two lines show the old and the new name side
    // by side.
    inn.db().exec(u"UPDATE T_KVX_KOMOKU SET NAME = '生ビール' WHERE KBN = '2' AND ID = "
                  "'000001'"_qs);
    const std::optional<ReportSheet> daily = readDailySalesSheet(QDate(2026, 12, 13));
    ASSERT_TRUE(daily);
    const QString cells = text(daily->cells);
    // Row 5 is the issued line under its issued name with quantity 2, and row 6 is the open line
    // under the new master name with quantity 1.
    EXPECT_TRUE(cells.contains(u"A5\tビール\nB5\t2\n"_qs)) << cells.toStdString();
    EXPECT_TRUE(cells.contains(u"A6\t生ビール\nB6\t1\n"_qs)) << cells.toStdString();
    // The stored lines are those printed, with the item's master name beside the printed one.
    const std::optional<QList<IssuedBill>> read =
        ReadIssuedBills(QStringLiteral("SERIALNO = ") + QString::number(s->serial));
    ASSERT_TRUE(read && read->size() == 1);
    const IssuedBill* stored = &read->first();
    // Only receipt 1's beer line is stored, and its masterName keeps the name the item had when
    // issued.
    ASSERT_EQ(stored->lines.size(), 1);
    EXPECT_EQ(stored->lines.first().masterName, u"ビール"_qs);
    EXPECT_EQ(stored->bill.grandTotal, s->bill.grandTotal);
}

} // namespace
} // namespace kvx
