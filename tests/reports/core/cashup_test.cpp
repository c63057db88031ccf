// The day's close 精算表 on a real database file: a worked day of the receipt register with
// its payments, checked as the whole cell list of the sheet, and kvxctl printing it.
#include "reports/cashup.h"
#include "reports/fixtures/report_fixture.h"
#include "support/kvxctl_runner.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// "A4 x|B4 y" → the cellsAsText form, so the expected sheet reads as one line per sheet line.
QString lines(std::initializer_list<const char*> rows) {
    QString text;
    for (const char* row : rows) {
        for (const QString& cell : QString::fromUtf8(row).split(u'|'))
            text += cell.section(u' ', 0, 0) + u'\t' + cell.section(u' ', 1) + u'\n';
    }
    return text;
}

class CashUpDayFixture {
protected:
    // The register around 2024/03/16. The master names code 2 クレジットカード today; the
    // payments stored before it was renamed say クレジット. Code 9 has left the master.
    explicit CashUpDayFixture(test::DatabaseHost host) : inn(10, host) {
        for (const auto& [code, name] :
             {std::pair{1, u"現金"_qs}, std::pair{2, u"クレジットカード"_qs},
              std::pair{3, u"電子マネー・QR"_qs}}) {
            EXPECT_TRUE(inn.db().exec(
                u"INSERT INTO T_KVX_PAYMETHOD (CODE, NAME) VALUES (%1, '%2')"_qs.arg(code).arg(
                    name)));
        }
        // The day before: one voided on the 16th, one standing (the last second of the day).
        inn.addReceipt(1, u"2024/03/15 18:00:00"_qs, u"佐藤 花子"_qs, 20000,
                       u"2024/03/16 09:10:00"_qs);
        inn.addPayment(1, 1, 2, u"クレジット"_qs, 20000);
        inn.addReceipt(2, u"2024/03/15 23:59:59"_qs, u"渡辺 五郎"_qs, 7000);
        inn.addPayment(2, 1, 1, u"現金"_qs, 7000);
        // The 16th: No.1 issued again (paid in cash now), a split, one voided and issued again
        // within the day, a method gone from the master, one without payment rows.
        inn.addReceipt(3, u"2024/03/16 09:10:00"_qs, u"佐藤 花子"_qs, 20000, {}, 1);
        inn.addPayment(3, 1, 1, u"現金"_qs, 20000);
        inn.addReceipt(4, u"2024/03/16 10:05:00"_qs, u"山田 太郎"_qs, 33000);
        inn.addPayment(4, 1, 1, u"現金"_qs, 33000);
        inn.addReceipt(5, u"2024/03/16 10:30:00"_qs, u"鈴木 一郎"_qs, 63140);
        inn.addPayment(5, 1, 1, u"現金"_qs, 30000);
        inn.addPayment(5, 2, 2, u"クレジット"_qs, 33140);
        inn.addReceipt(6, u"2024/03/16 11:00:00"_qs, u"田中 次郎"_qs, 15000,
                       u"2024/03/16 11:20:00"_qs);
        inn.addPayment(6, 1, 1, u"現金"_qs, 15000);
        inn.addReceipt(7, u"2024/03/16 11:20:00"_qs, u"田中 次郎"_qs, 14000, {}, 6);
        inn.addPayment(7, 1, 3, u"電子マネー・QR"_qs, 14000);
        inn.addReceipt(8, u"2024/03/16 13:00:00"_qs, u"高橋 一郎"_qs, 8800);
        inn.addPayment(8, 1, 9, u"旧商品券"_qs, 8800);
        inn.addReceipt(9, u"2024/03/16 16:45:00"_qs, u"伊藤 三郎"_qs, 5500);
        // The next day, from its first second.
        inn.addReceipt(10, u"2024/03/17 00:00:00"_qs, u"小林 六郎"_qs, 9900);
        inn.addPayment(10, 1, 1, u"現金"_qs, 9900);
    }

    test::ReportFixture inn;
};

// The worked day on the file and on the server (dates are text in one, timestamps in the other).
class CashUpTest : public ::testing::TestWithParam<test::DatabaseHost>, public CashUpDayFixture {
protected:
    CashUpTest() : CashUpDayFixture(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(EachDatabase, CashUpTest,
                         ::testing::Values(test::DatabaseHost::File, test::DatabaseHost::Server),
                         [](const auto& info) {
                             return info.param == test::DatabaseHost::File ? "File" : "Server";
                         });

class CashUpCommand : public ::testing::Test, public CashUpDayFixture {
protected:
    CashUpCommand() : CashUpDayFixture(test::DatabaseHost::File) {}
};

// Worked by hand:
//   現金             20,000 (No.3) + 33,000 (No.4) + 30,000 (No.5) + 15,000 − 15,000 (No.6)
//                    = 83,000, which is also the drawer's cash
//   クレジットカード −20,000 (No.1 voided) + 33,140 (No.5) = 13,140
//   電子マネー・QR   14,000;  旧商品券 8,800;  no payment rows 5,500
//   合計             issued 20,000 + 33,000 + 63,140 + 15,000 + 14,000 + 8,800 + 5,500
//                    = 159,440, less voided 20,000 + 15,000 = 124,440
//                    = 83,000 + 13,140 + 14,000 + 8,800 + 5,500
TEST_P(CashUpTest, TheDaysReceiptsVoidsAndTotalsPerMethod) {
    const std::optional<ReportSheet> sheet = ReadCashUpSheet(QDate(2024, 3, 16));
    ASSERT_TRUE(sheet);
    const QString expected = lines({
        "B2 2024/03/16",
        "A4 No.000001|B4 09:10|C4 無効|D4 佐藤 花子|E4 -20000|F4 クレジット",
        "A5 No.000003|B5 09:10|C5 再発行|D5 佐藤 花子|E5 20000|F5 現金",
        "A6 No.000004|B6 10:05|C6 発行|D6 山田 太郎|E6 33000|F6 現金",
        "A7 No.000005|B7 10:30|C7 発行|D7 鈴木 一郎|E7 63140|F7 現金 30,000／クレジット 33,140",
        "A8 No.000006|B8 11:00|C8 発行|D8 田中 次郎|E8 15000|F8 現金",
        "A9 No.000006|B9 11:20|C9 無効|D9 田中 次郎|E9 -15000|F9 現金",
        "A10 No.000007|B10 11:20|C10 再発行|D10 田中 次郎|E10 14000|F10 電子マネー・QR",
        "A11 No.000008|B11 13:00|C11 発行|D11 高橋 一郎|E11 8800|F11 旧商品券",
        "A12 No.000009|B12 16:45|C12 発行|D12 伊藤 三郎|E12 5500|F12 （支払方法記録なし）",
        "D13 ＊＊＊ 支払方法別合計 ＊＊＊",
        "D14 　現金|E14 83000",
        "D15 　クレジットカード|E15 13140",
        "D16 　電子マネー・QR|E16 14000",
        "D17 　旧商品券|E17 8800",
        "D18 　（支払方法記録なし）|E18 5500",
        "D19 ＊＊＊ 現金（ドロワー在高） ＊＊＊|E19 83000",
        "D20 ＊＊＊ 合計 ＊＊＊|E20 124440|F20 発行 7件・無効 2件",
    });
    EXPECT_EQ(cellsAsText(sheet->cells), expected);
    EXPECT_EQ(sheet->framedRange, u"A3:F20"_qs);
    EXPECT_EQ(sheet->bodyRow, 4);
}

// A split voided on a later day comes back negated part by part; the day it was issued keeps
// it as issued, and a day with only that void still balances to minus its total.
TEST_P(CashUpTest, AVoidOnALaterDayTakesBackEachPart) {
    ASSERT_TRUE(inn.db().exec(u"UPDATE T_KVX_RECEIPT SET VOIDED = #2024/03/18 08:00:00# "
                              u"WHERE SERIALNO = 5"_qs));
    const std::optional<CashUpDay> issuedDay = ReadCashUpDay(QDate(2024, 3, 16));
    ASSERT_TRUE(issuedDay);
    EXPECT_EQ(issuedDay->lines.size(), 9); // as before: No.5 stands on its day
    const std::optional<ReportSheet> sheet = ReadCashUpSheet(QDate(2024, 3, 18));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(
        cellsAsText(sheet->cells),
        lines({"B2 2024/03/18",
               "A4 No.000005|B4 08:00|C4 無効|D4 鈴木 一郎|E4 -63140|F4 現金 "
               "-30,000／クレジット -33,140",
               "D5 ＊＊＊ 支払方法別合計 ＊＊＊", "D6 　現金|E6 -30000",
               "D7 　クレジットカード|E7 -33140", "D8 ＊＊＊ 現金（ドロワー在高） ＊＊＊|E8 -30000",
               "D9 ＊＊＊ 合計 ＊＊＊|E9 -63140|F9 発行 0件・無効 1件"}));
}

TEST_F(CashUpCommand, KvxctlPrintsTheCellsOrSaysWhy) {
    const test::CtlRun cells =
        test::runKvxctl(inn.appDir(), {u"print"_qs, u"cashup"_qs, u"2024/03/16"_qs, u"--cells"_qs});
    ASSERT_EQ(cells.exitCode, 0) << cells.err.toStdString();
    EXPECT_EQ(cells.out, cellsAsText(ReadCashUpSheet(QDate(2024, 3, 16)).value().cells));

    inn.addReceipt(11, u"2024/03/20 10:00:00"_qs, u"大口"_qs, 922337203685477);
    inn.addReceipt(12, u"2024/03/20 11:00:00"_qs, u"大口"_qs, 922337203685477);
    const struct {
        const char* date;
        int exitCode;
        const char* told;
    } refusals[] = {
        {"2024/02/30", 2, "日付指定が不正か未入力です。"},
        {"2024/03/19", 1, "印刷するデータが存在しませんでした。"},
        {"2024/03/20", 1, "金額が大きすぎるため計算できません。"},
    };
    for (const auto& r : refusals) {
        const test::CtlRun run = test::runKvxctl(
            inn.appDir(), {u"print"_qs, u"cashup"_qs, QString::fromUtf8(r.date), u"--cells"_qs});
        EXPECT_EQ(run.exitCode, r.exitCode) << r.date;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.told))) << r.date << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << r.date << run.out.toStdString();
    }
}

} // namespace
} // namespace kvx
