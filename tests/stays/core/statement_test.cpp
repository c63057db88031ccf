// The bill of one receipt number on a real database: sums, consumption tax, service charge,
// bath tax by band and per person, coupons, the total rows, the sheet cells with the detail
// area continued on further sheets, and the marks of an issue with their rollback and undo.
#include "data/schema.h"
#include "stays/receipt_issue.h"
#include "stays/statement.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/session_state.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// Builds a Currency from whole yen for the expected values.
Currency yen(qint64 value) {
    return Currency::fromYen(value);
}

// Each test gets a fresh database with guest 000001 and item 000004 of classes 1 and 2 marked
// KAZEI = 1; line() reads the check-out from key, so stay() comes before it.
class Bill : public ::testing::Test {
protected:
    Bill() {
        db.exec(QStringLiteral(
            "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')"));
        // Non-taxable items to have N: a lodging and a drink.
        db.exec(QStringLiteral(
            "UPDATE T_KVX_KOMOKU SET KAZEI = 1 WHERE KBN IN ('1','2') AND ID = '000004'"));
    }
    // Replaces the one settings row: tax and service rates in percent, then the persons and per
    // switches of bath tax, the name and printer values; the 150 is written as it stands. In the
    // tests persons 1 counts children in per-person bath tax and per 1 counts once a stay instead
    // of each night.
    void env(double tax, double service, int persons = 0, int per = 0, int name = 1,
             int printer = 0) {
        db.exec(QStringLiteral("DELETE FROM T_KVX_ENV"));
        db.exec(QStringLiteral("INSERT INTO T_KVX_ENV VALUES (%1, %2, 150, %3, %4, %5, %6)")
                    .arg(tax)
                    .arg(service)
                    .arg(persons)
                    .arg(per)
                    .arg(name)
                    .arg(printer));
    }
    // Inserts the stay checked in on 12/12 with its usage class, adults and children, and points
    // key at it. The tests use class 0 for bath tax by price band, 1 for 150 a person and 4 for
    // none; the '宛名二' column is the addressee receipt 2 shows.
    void stay(int usage, int adults, int children,
              const QString& out = QStringLiteral("2026/12/14")) {
        db.exec(QStringLiteral(
                    "INSERT INTO T_KVX_RIYOU VALUES ('000001','0',#2026/12/12#,2,#%1#,'',%2,%3,%4,"
                    "'',0,0,'',0,0,'','宛名二','','','',#2026/12/01#,#2026/12/01#)")
                    .arg(out)
                    .arg(adults)
                    .arg(children)
                    .arg(usage));
        // The key's check-out is parsed from the same text the row was written with, so both
        // match.
        key = {QStringLiteral("000001"), QDate(2026, 12, 12), ParseEntryDate(out)};
    }
    // Adds one unissued detail line (issue date NULL) with the next line number, from 1, for the
    // given class, item, unit price, quantity and receipt number. As the totals show, class 1 is
    // lodging, 2 food and drink, 3 advances and 4 coupons.
    void line(const char* kbn, const char* item, qint64 price, double qty, int receipt = 1) {
        db.exec(
            QStringLiteral(
                "INSERT INTO T_KVX_MEISAI VALUES ('000001',#2026/12/12#,#%1#,'%2',%3,'%4',%5,%6,%7,"
                "NULL,#2026/12/01#,#2026/12/01#)")
                .arg(key.checkOut.toString(QStringLiteral("yyyy/MM/dd")), QLatin1String(kbn))
                .arg(++lno)
                .arg(QLatin1String(item))
                .arg(price)
                .arg(qty)
                .arg(receipt));
    }
    // A failed computation is recorded and a default Statement returned, so the test still reaches
    // its checks.
    Statement statement(int receipt = 1) {
        std::optional<Statement> s = ComputeStatement(key, receipt);
        EXPECT_TRUE(s);
        return s.value_or(Statement());
    }
    // Each statement row as text|quantity|price|amount; a blank separator row reads "|||".
    QStringList column(const Statement& s) {
        QStringList rows;
        for (const StatementRow& r : s.rows)
            rows << QStringList{r.text, r.quantity.toString(), r.price.toString(),
                                r.amount.toString()}
                        .join(u'|');
        return rows;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    StayKey key;
    int lno = 0;
};

TEST_F(Bill, TaxServiceAndCouponsFollowTheirBases) {
    struct Case {
        const char* name;
        double tax, service;
        QList<std::tuple<const char*, const char*, qint64>> lines; // class, item, price (qty 1)
        // T taxable, N non-taxable, A advances, CT and CN the coupon amounts as the statement
        // splits them, then tax, service charge and grand total, all in yen.
        qint64 T, N, A, CT, CN, taxYen, serviceYen, grand;
    } cases[] = {
        {"8 % of 10,080", 8, 0, {{"1", "000001", 10080}}, 10080, 0, 0, 0, 0, 806, 0, 10886},
        {"5 % of 1,234", 5, 0, {{"2", "000001", 1234}}, 1234, 0, 0, 0, 0, 61, 0, 1295},
        {"service on T + N",
         0,
         10,
         {{"1", "000001", 10000}, {"2", "000004", 2345}},
         10000,
         2345,
         0,
         0,
         0,
         0,
         1234,
         13579},
        {"service taxed with T: 33,600 at 10 % and 10 %",
         10,
         10,
         {{"1", "000001", 33600}},
         33600,
         0,
         0,
         0,
         0,
         3696,
         3360,
         40656},
        {"coupons reduce the total, not the tax",
         10,
         0,
         {{"1", "000001", 20000},
          {"3", "000001", 500},
          {"4", "000001", 3000},
          {"4", "000002", 2000}},
         20000,
         0,
         500,
         -2000,
         -3000,
         2000,
         0,
         17500},
    };
    // Tax and service are cut down to whole yen: 5 % of 1,234 is 61.7 → 61, 10 % of 12,345 is
    // 1,234.5 → 1,234. With both at 10 %, the 3,360 service is taxed with the 33,600: 10 % of
    // 36,960 = 3,696. With coupons the tax is still 10 % of 20,000, and the total is 20,000 + 500
    // + 2,000 − 2,000 − 3,000 = 17,500.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears lines and stays so only its own count; lno keeps rising, which keeps
        // line numbers distinct.
        db.exec(QStringLiteral("DELETE FROM T_KVX_MEISAI"));
        db.exec(QStringLiteral("DELETE FROM T_KVX_RIYOU"));
        env(c.tax, c.service);
        stay(4, 2, 0); // a class without bath tax
        for (const auto& [kbn, item, price] : c.lines)
            line(kbn, item, price, 1);
        const Statement s = statement();
        EXPECT_EQ(s.bill.taxable, yen(c.T));
        EXPECT_EQ(s.bill.nonTaxable, yen(c.N));
        EXPECT_EQ(s.bill.advances, yen(c.A));
        EXPECT_EQ(s.bill.couponsTaxable, yen(c.CT));
        EXPECT_EQ(s.bill.couponsNonTaxable, yen(c.CN));
        EXPECT_EQ(s.bill.tax, yen(c.taxYen));
        EXPECT_EQ(s.bill.service, yen(c.serviceYen));
        EXPECT_EQ(s.bill.bathTax, yen(0));
        EXPECT_EQ(s.bill.grandTotal, yen(c.grand));
        // charges() is T + N + A, without tax, service or coupons.
        EXPECT_EQ(s.charges(), yen(c.T + c.N + c.A));
    }
}

TEST_F(Bill, BathTaxByPriceBandEveryBandAndChildrenLeftOutAlone) {
    env(10, 0, /*persons*/ 0);
    // Band 1 is closed at 99,999 so the two new bands can follow; their values are lower bound,
    // upper bound and the tax each.
    db.exec(QStringLiteral("UPDATE T_KVX_SOKYAKU SET UPPER = 99999 WHERE ID = 0 AND SUBID = 1"));
    db.exec(
        QStringLiteral("INSERT INTO T_KVX_SOKYAKU VALUES (0, 2, '一般宿泊', 100000, 999999, 300)"));
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_SOKYAKU VALUES (0, 3, '一般宿泊', 1000000, 9999999, 500)"));
    // Class 0, two adults and a child.
    stay(0, 2, 1);
    line("1", "000001", 8000, 2);    // band 1: 2 × 150
    line("1", "000002", 8000, 1);    // a child's item in the same band: left out by itself
    line("1", "000003", 3000, 1);    // band 0: 1 × 75
    line("1", "000004", 1500000, 1); // the fourth band takes part: 1 × 500
    const Statement s = statement();
    // 2 × 150 + 75 + 500 = 875; band 2 has no line and gets no row.
    EXPECT_EQ(s.bill.bathTax, yen(2 * 150 + 75 + 500));
    const QStringList rows = column(s);
    // The bath-tax heading row also carries the first band used, band 0 at 1 × 75; the other bands
    // follow in ascending order, one row each.
    const qsizetype at = rows.indexOf(QStringLiteral("＊＊＊　入湯税　＊＊＊|1|75|75"));
    ASSERT_GE(at, 0) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.mid(at + 1, 2),
              QStringList({QStringLiteral("|2|150|300"), QStringLiteral("|1|500|500")}));
}

TEST_F(Bill, BathTaxPerPersonCountsNightsOrTheStayAsSet) {
    struct Case {
        int persons, per;
        const char* checkOut;
        qint64 count;
    } cases[] = {
        {0, 0, "2026/12/14", 4}, // two adults, two nights
        {0, 1, "2026/12/14", 2}, // once per stay
        {1, 1, "2026/12/14", 3}, // children too
        {0, 0, "2026/12/12", 2}, // a day use counts once
    };
    // Per-person tax is 150 × count: 2 adults × 2 nights = 4; once per stay gives 2; with the
    // child counted, 3; a check-out on the check-in day counts one night, so 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        db.exec(QStringLiteral("DELETE FROM T_KVX_MEISAI"));
        db.exec(QStringLiteral("DELETE FROM T_KVX_RIYOU"));
        env(10, 0, c.persons, c.per);
        stay(1, 2, 1, QString::fromLatin1(c.checkOut)); // 団体: 150 a person
        line("1", "000001", 15000, 2);
        EXPECT_EQ(statement().bill.bathTax, yen(150 * c.count));
    }
}

TEST_F(Bill, OneReceiptOfTheStayBearsThePerPersonBathTaxAndTheOtherShowsNoEmptyRow) {
    env(10, 0);
    stay(1, 2, 0); // 団体: 150 a person and night, two nights
    // 2 adults × 2 nights × 150 = 600 falls on receipt 1; receipt 2 holds only drinks and gets
    // none.
    line("1", "000001", 15000, 4, 1);
    line("2", "000001", 700, 2, 2);
    EXPECT_EQ(statement(1).bill.bathTax, yen(600));
    const Statement drinks = statement(2);
    EXPECT_EQ(drinks.bill.bathTax, yen(0));
    // No bath-tax row is shown with nothing on it.
    EXPECT_FALSE(column(drinks).join(u'\n').contains(QStringLiteral("入湯税")))
        << column(drinks).join(u'\n').toStdString();
}

TEST_F(Bill, TheTotalRowsAsTheStatementPrintsThem) {
    env(10, 5);
    stay(4, 2, 0);
    line("1", "000001", 15000, 2);
    line("2", "000004", 3000, 1); // non-taxable
    line("4", "000001", 10000, 1);
    // T is 30,000, N 3,000; service 5 % of 33,000 = 1,650, joined to T for 31,650, and tax 10 % of
    // that is 3,165. The class-4 line stands in the coupon block below the totals.
    EXPECT_EQ(
        column(statement()),
        QStringList({QStringLiteral("＊＊＊　宿泊に係る利用　＊＊＊|||"),
                     QStringLiteral("ご宿泊料（1泊2食・大人）|2|15000|30000"),
                     QStringLiteral("|||"), QStringLiteral("＊＊＊　飲食に係る利用　＊＊＊|||"),
                     QStringLiteral("追加料理|1|3000|3000"), QStringLiteral("|||"),
                     // The service charge on T + N is taxed with T at the standard rate.
                     QStringLiteral("＊＊＊　サービス料(5%)＊＊＊|||1650"),
                     QStringLiteral("＊＊＊　ご利用合計(課税対象)　＊＊＊|||31650"),
                     QStringLiteral("＊＊＊　ご利用合計(非課税対象)　＊＊＊|||3000"),
                     QStringLiteral("＊＊＊　消費税(10%)　＊＊＊|||3165"),
                     QStringLiteral("＊＊＊　ｸｰﾎﾟﾝ・予約金等　＊＊＊|||"),
                     QStringLiteral("ご予約金|1|10000|10000"), QStringLiteral("|||")}));
    // Without a tax rate one total line carries T + N.
    env(0, 0);
    // With both rates at 0 there is no service, so the one line is 30,000 + 3,000.
    const QStringList rows = column(statement());
    EXPECT_TRUE(rows.contains(QStringLiteral("＊＊＊　ご利用合計　＊＊＊|||33000")));
    EXPECT_FALSE(rows.join(u'\n').contains(QStringLiteral("消費税")));
}

TEST_F(Bill, SheetCellsAndSixtyLinesOverThreeSheets) {
    env(10, 0, 0, 0, /*name*/ 1);
    stay(4, 2, 1);
    line("2", "000001", 700, 2);
    // Received on the day it is issued, whatever day the stay leaves.
    Statement one = statement();
    // receivedOn defaults to today; it is set to a fixed date next so cell C40 can be compared.
    EXPECT_EQ(one.receivedOn, QDate::currentDate());
    one.receivedOn = QDate(2026, 12, 13);
    EXPECT_EQ(one.addressee, QStringLiteral("山田　太郎"));
    EXPECT_EQ(statement(2).addressee, QStringLiteral("宛名二"));
    // With true, N2 holds the copy title. A4 is the addressee, E11 and Q11 the stay dates, D12 and
    // J12 adults and children, rows from 14 the detail area, J9 the grand total 1,400 + 140 =
    // 1,540, C40 the received date; cells are compared in write order.
    EXPECT_EQ(
        cellsAsText(StatementSheets(one, true).first()),
        QStringLiteral(
            "N2\t請求明細書兼領収書（控）\nE11\t2026/12/12\nQ11\t2026/12/14\nD12\t2\nJ12\t1\n"
            "A4\t山田　太郎\nA14\t＊＊＊　飲食に係る利用　＊＊＊\nA15\tビール\nP15\t2\nR15\t700\n"
            "V15\t1400\nA17\t＊＊＊　ご利用合計(課税対象)　＊＊＊\nV17\t1400\n"
            "A18\t＊＊＊　消費税(10%)　＊＊＊\nV18\t140\nJ9\t1540\nC40\t2026/12/13\n"));
    // Sixty lines in all, with headings, blanks and totals, fill the detail area of three sheets.
    for (int i = 0; i < 59; ++i)
        line("1", "000001", 100, 1);
    const QList<SheetCells> sheets = StatementSheets(statement(), false);
    ASSERT_EQ(sheets.size(), 3);
    for (const SheetCells& sheet : sheets) {
        for (const CellWrite& cell : sheet) {
            // The row number is all after the column letter; every address here has a single
            // letter.
            const int row = cell.address.mid(1).toInt();
            // Cells other than J9 and C40 must not go below the last detail row.
            EXPECT_TRUE(cell.address == u"J9" || cell.address == u"C40" ||
                        row < kStatementFirstRow || row <= kStatementLastRow)
                << cell.address.toStdString();
        }
        // Each sheet, continued ones too, ends by writing the received date.
        EXPECT_EQ(sheet.last().address, QStringLiteral("C40"));
    }
}

TEST_F(Bill, MarkingIssuesOnlyTheNumbersPrintedAndRenumbersTheRest) {
    env(10, 0);
    stay(4, 2, 0);
    // Receipt 2: lodging 15,000 (LNO 1) and coupon 5,000 (LNO 2); receipt 3: a drink at 700 (LNO
    // 3).
    line("1", "000001", 15000, 1, 2);
    line("4", "000001", 5000, 1, 2);
    line("2", "000001", 700, 1, 3);
    // LNO 9 was already issued on 12/10 under number 2.
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_MEISAI VALUES ('000001',#2026/12/12#,#2026/12/14#,'2',9,'000002',800,"
        "1,2,#2026/12/10#,#2026/12/01#,#2026/12/01#)"));
    // Numbers 2 and 3 both have unissued lines.
    ASSERT_EQ(OpenReceiptNumbers(key), QList<int>({2, 3}));
    ASSERT_TRUE(MarkStatementsIssued(key, {statement(2)}, QDate(2026, 12, 13)));
    // Issuing number 2 dates LNO 1 and 2; number 3, still open, becomes 1; LNO 9 keeps its earlier
    // date.
    EXPECT_EQ(db.rows(QStringLiteral(
                  "SELECT KBN, LNO, RYOSYUNO, RYOSYUDT FROM T_KVX_MEISAI ORDER BY LNO")),
              QStringList({QStringLiteral("1|1|2|2026/12/13"), QStringLiteral("4|2|2|2026/12/13"),
                           QStringLiteral("2|3|1|NULL"), QStringLiteral("2|9|2|2026/12/10")}));
    // The stay amount gains the 15,000 taxable, not the 5,000 coupon.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("15000")}));
    // The re-issue takes off what printing added, coupons never having been part of it.
    ASSERT_TRUE(RevertStayReceipts(key));
    // Reverting takes off what every issued line adds, LNO 9 included though its 800 was never
    // added here: 15,000 − 15,000 − 800 = −800.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("-800")}));
    // Every issue date is cleared.
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_MEISAI WHERE RYOSYUDT IS NOT NULL")),
        QStringList({QStringLiteral("0")}));
}

// Two terminals made the same statement; the second to issue finds its lines issued, or one
// more line added to the number, and issues nothing.
TEST_F(Bill, AStatementWhoseLinesChangedSinceItWasMadeIsNotIssued) {
    env(10, 0);
    stay(4, 2, 0);
    line("1", "000001", 15000, 1, 1);
    line("2", "000001", 700, 1, 2);
    // Both statements are made before either is issued, as two terminals would.
    const Statement first = statement(1);
    const Statement second = statement(2);
    ASSERT_TRUE(MarkStatementsIssued(key, {first}, QDate(2026, 12, 13)));
    // Kept to show that the refused issues below write nothing.
    const QStringList marked =
        db.rows(QStringLiteral("SELECT LNO, RYOSYUNO, RYOSYUDT FROM T_KVX_MEISAI ORDER BY LNO"));
    messages.clear();
    // The same statement again: its lines already carry an issue date.
    EXPECT_FALSE(MarkStatementsIssued(key, {first}, QDate(2026, 12, 13)));
    line("2", "000001", 300, 1, 1); // number 2 was renumbered 1; this joins it
    // Number 2 became 1 with the first issue and now also holds the 300 line, so the earlier
    // statement no longer matches its lines.
    EXPECT_FALSE(MarkStatementsIssued(key, {second}, QDate(2026, 12, 13)));
    // Each refusal gives one message.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().first().startsWith(
        QStringLiteral("この領収書の明細は、他の端末で発行または変更されました。")));
    EXPECT_EQ(db.rows(QStringLiteral(
                  "SELECT LNO, RYOSYUNO, RYOSYUDT FROM T_KVX_MEISAI WHERE LNO <= 2 ORDER BY LNO")),
              marked);
    // Only the first issue's 15,000 was added.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("15000")}));
}

TEST_F(Bill, AFailingUpdateMidIssueRollsBackEveryMark) {
    env(10, 0);
    stay(4, 2, 0);
    line("1", "000001", 15000, 1, 1);
    line("2", "000001", 700, 1, 2);
    // Refuses any stay amount over 20,000.
    db.exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE OF KINGAKU ON T_KVX_RIYOU WHEN NEW.KINGAKU > 20000 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Statement big = statement(2);
    // The first statement raises the amount to 15,000, which passes; the second adds 30,000 for
    // 45,000 and is refused after the first statement's marks are written.
    big.bill.taxable = yen(30000); // the second statement's update is refused
    EXPECT_FALSE(MarkStatementsIssued(key, {statement(1), big}, QDate(2026, 12, 13)));
    // The whole issue is undone: no line keeps a date and the amount stays at 0.
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_MEISAI WHERE RYOSYUDT IS NOT NULL")),
        QStringList({QStringLiteral("0")}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("0")}));
}

// Sweets from the shop taken home: the reduced rate.
class ReducedRate : public Bill {
protected:
    ReducedRate() {
        SystemSettings.REPORT_PATH = qEnvironmentVariable("KVX_APP_DIR"); // the issuer cells
        // Item 000005 of class 2 at 1,080; the KOMOKUZEI row with KEIGEN 1 puts it at the reduced
        // rate.
        db.exec(QStringLiteral("INSERT INTO T_KVX_KOMOKU VALUES "
                               "('000005','2','お土産菓子（持ち帰り）','お土産菓子',1080,0,"
                               "'*',1,1,1,1,1,1,1,1,1,1,1,1,5,#2026/12/01#,#2026/12/01#,0)"));
        db.exec(QStringLiteral("INSERT INTO T_KVX_KOMOKUZEI (ID, KBN, KEIGEN, CREDATE, UPDDATE) "
                               "VALUES ('000005','2',1,#2026/12/01#,#2026/12/01#)"));
        // The hotel row supplies the issuer cells.
        db.exec(QStringLiteral(
            "INSERT INTO T_KVX_HOTEL VALUES ('湯の宿　山水','123-4567','〇〇県〇〇市','湯元1-2',"
            "'0123-45-6789','','','',#2026/12/01#,#2026/12/01#)"));
        env(10, 0);
        stay(4, 2, 0);
    }
    // SystemSettings is shared with every later test, so the path is cleared.
    ~ReducedRate() override { SystemSettings.REPORT_PATH.clear(); }
};

TEST_F(ReducedRate, TaxIsGivenAndCutPerRate) {
    line("1", "000001", 20000, 1);
    line("2", "000005", 1080, 1);
    const Statement s = statement();
    // 10 % of 20,000 is 2,000; 8 % of 1,080 is 86.4 → 86, which is also kept apart as the reduced
    // tax.
    EXPECT_EQ(s.bill.tax, yen(2000 + 86));
    EXPECT_EQ(s.bill.taxReduced, yen(86));
    EXPECT_EQ(s.bill.grandTotal, yen(20000 + 1080 + 2086));
    // A reduced-rate item gets ※ after its name and a closing note; each rate has its own total
    // and tax rows.
    EXPECT_EQ(
        column(s),
        QStringList({QStringLiteral("＊＊＊　宿泊に係る利用　＊＊＊|||"),
                     QStringLiteral("ご宿泊料（1泊2食・大人）|1|20000|20000"),
                     QStringLiteral("|||"), QStringLiteral("＊＊＊　飲食に係る利用　＊＊＊|||"),
                     QStringLiteral("お土産菓子※|1|1080|1080"), QStringLiteral("|||"),
                     QStringLiteral("＊＊＊　ご利用合計(10%対象)　＊＊＊|||20000"),
                     QStringLiteral("＊＊＊　消費税(10%)　＊＊＊|||2000"),
                     QStringLiteral("＊＊＊　ご利用合計(8%対象)　＊＊＊|||1080"),
                     QStringLiteral("＊＊＊　消費税(8%)　＊＊＊|||86"), QStringLiteral("|||"),
                     QStringLiteral("※は軽減税率対象|||")}));
}

TEST_F(ReducedRate, TheServiceChargeStandsInTheStandardRateBlock) {
    env(10, 10);
    line("1", "000001", 20000, 1);
    line("2", "000005", 1080, 1);
    const Statement s = statement();
    // Service 10 % of 21,080 = 2,108, taxed with the 20,000 at 10 %: 22,108 → 2,210.
    EXPECT_EQ(s.bill.grandTotal, yen(20000 + 1080 + 2108 + 2210 + 86));
    // The first six rows, headings, items and blanks, are as in the test above.
    EXPECT_EQ(column(s).mid(6),
              QStringList({QStringLiteral("＊＊＊　サービス料(10%)＊＊＊|||2108"),
                           QStringLiteral("＊＊＊　ご利用合計(10%対象)　＊＊＊|||22108"),
                           QStringLiteral("＊＊＊　消費税(10%)　＊＊＊|||2210"),
                           QStringLiteral("＊＊＊　ご利用合計(8%対象)　＊＊＊|||1080"),
                           QStringLiteral("＊＊＊　消費税(8%)　＊＊＊|||86"), QStringLiteral("|||"),
                           QStringLiteral("※は軽減税率対象|||")}));
}

TEST_F(ReducedRate, TheIssuerBlockCarriesTheNumberOnlyWhenRegistered) {
    line("1", "000001", 20000, 1);
    // Reads the issuer cells of a fresh statement each call, so a later change to the invoice
    // table shows.
    const auto issuer = [this] {
        QStringList cells;
        for (const CellWrite& cell : statement().issuer)
            cells << cell.address + u'=' + cell.value.toString();
        return cells;
    };
    const QStringList unregistered = {QStringLiteral("P5=湯の宿　山水"),
                                      QStringLiteral("P6=〒123-4567　〇〇県〇〇市湯元1-2"),
                                      QStringLiteral("P7=TEL 0123-45-6789")};
    // With no invoice row: name, postal code with address, and telephone.
    EXPECT_EQ(issuer(), unregistered);
    // Once a registration number is kept, it is added as P8.
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_INVOICE VALUES ('T1234567890123', 8, #2026/12/01#, #2026/12/01#)"));
    // Below, mid(3) skips the lodging heading, its row and the blank; with no reduced-rate line
    // the totals keep the plain taxable label.
    EXPECT_EQ(issuer(), unregistered + QStringList{QStringLiteral("P8=登録番号 T1234567890123")});
    // The standard-rate statement keeps its rows.
    EXPECT_EQ(column(statement()).mid(3),
              QStringList({QStringLiteral("＊＊＊　ご利用合計(課税対象)　＊＊＊|||20000"),
                           QStringLiteral("＊＊＊　消費税(10%)　＊＊＊|||2000")}));
}

TEST(InvoiceTables, AnOldDatabaseGainsThemAtStartAndItsBillsStay) {
    test::TestDatabase db;
    // Dropping both tables makes an old database.
    for (const char* table : {"T_KVX_INVOICE", "T_KVX_KOMOKUZEI"})
        db.exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
    test::ScriptedMessages messages;
    EXPECT_FALSE(ReadInvoiceSettings()) << "the old database has no invoice tables";
    // The upgrade creates the tables; messages from before it are dropped.
    RunStartupUpgrades(*G_DB);
    messages.clear();
    const std::optional<InvoiceSettings> settings = ReadInvoiceSettings();
    ASSERT_TRUE(settings);
    // The defaults: no registration number and an 8 % reduced rate.
    EXPECT_TRUE(settings->registrationNumber.isEmpty());
    EXPECT_EQ(settings->reducedRate, yen(8));
    RunStartupUpgrades(*G_DB); // the second start changes nothing
    // A second upgrade shows no message.
    EXPECT_TRUE(messages.texts().isEmpty());
    // No item is given the reduced rate by the upgrade, so old bills compute as before.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_KOMOKUZEI")),
              QStringList({QStringLiteral("0")}));
}

TEST(RegistrationNumber, IsTAndThirteenDigits) {
    EXPECT_TRUE(IsRegistrationNumber(QStringLiteral("T1234567890123")));
    // Each fails one rule: empty, no T, 12 digits, 14 digits, a letter among the digits, a
    // lowercase t.
    for (const char* bad : {"", "1234567890123", "T123456789012", "T12345678901234",
                            "T12345678901X3", "t1234567890123"})
        EXPECT_FALSE(IsRegistrationNumber(QString::fromLatin1(bad))) << bad;
}

} // namespace
} // namespace kvx
