// The monthly filing figures of 宿泊税 and 入湯税 for a small month worked out by hand: a stay
// across Kyoto's change of rules, a school trip, a day use the town exempts, children free of
// bath tax, and a stay leaving next month; kvxctl prints the same cells and its PDF reads
// right.
#include "billing/lodging_tax_places.h"
#include "billing/lodging_tax_rules.h"
#include "reports/daily_sales.h"
#include "reports/fixtures/report_fixture.h"
#include "reports/tax_filing.h"
#include "support/kvxctl_runner.h"
#include "support/scripted_messages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class TaxFilingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const LodgingTaxRule& rule : StartingLodgingTaxPlaces())
            ASSERT_TRUE(inn.db().exec(LodgingTaxRuleInsertSql(rule)));
        inn.db().exec(u"INSERT INTO T_KVX_SYUKUZEIUSE (CODE) VALUES ('京都市')"_qs);
        inn.db().exec(u"INSERT INTO T_KVX_NYUTOZEISET (HIGAERIMEN) VALUES (1)"_qs);
        // Bath tax 150 a night for each adult (usage class 1), children free.
        inn.db().exec(u"INSERT INTO T_KVX_SOKYAKU VALUES (1, 0, '団体', 0, 0, 150)"_qs);
        // Three nights across the change: 2 × 2 person-nights at 200, 2 at 400; 6 bathers.
        stay("000001", "2026/02/27", "2026/03/02", 2, 0, 15000, 6);
        // A school trip: 3 person-nights exempt; 3 adults bathe, the child does not.
        stay("000002", "2026/03/10", "2026/03/11", 3, 1, 8000, 3);
        inn.db().exec(u"INSERT INTO T_KVX_SYUKUZEIMEN (ID, CKIDATE, CKODATE, RIYU) VALUES "
                      "('000002', #2026/03/10#, #2026/03/11#, '修学旅行・学校行事')"_qs);
        // A day use: no night, and the town exempts its bath.
        stay("000003", "2026/03/20", "2026/03/20", 1, 0, 5000, 1);
        // Leaves in April: not March's.
        stay("000004", "2026/03/31", "2026/04/01", 2, 0, 15000, 2);
    }
    void stay(const char* id, const char* in, const char* out, int adults, int children,
              qint64 price, int quantity) {
        const QString guest = QString::fromLatin1(id);
        inn.addGuest(guest, u"宿泊"_qs, guest);
        inn.addStay(guest, QString::fromLatin1(in), QString::fromLatin1(out));
        inn.db().exec(
            u"UPDATE T_KVX_RIYOU SET NINZU1 = %1, NINZU2 = %2 WHERE ID = '%3'"_qs.arg(adults)
                .arg(children)
                .arg(guest));
        inn.addLine(guest, QString::fromLatin1(in), QString::fromLatin1(out), u"1"_qs, u"000001"_qs,
                    price, quantity);
    }
    // "label|taxable|children|other|tax" of the sheet's row holding `label` in column A.
    static QString row(const ReportSheet& sheet, const QString& label) {
        QString number;
        for (const CellWrite& cell : sheet.cells) {
            if (cell.address.startsWith(u'A') && cell.value.toString() == label)
                number = cell.address.mid(1);
        }
        QStringList values{label};
        for (const char column : {'B', 'C', 'D', 'E'}) {
            for (const CellWrite& cell : sheet.cells) {
                if (cell.address == QLatin1Char(column) + number)
                    values << cell.value.toString();
            }
        }
        return values.join(u'|');
    }

    test::ReportFixture inn{10};
    test::ScriptedMessages messages;
    const QDate march{2026, 3, 1};
};

TEST_F(TaxFilingTest, LodgingTaxPerTierPerDayAndMonth) {
    const std::optional<TaxFiling> filing = ReadLodgingTaxFiling(march);
    ASSERT_TRUE(filing) << messages.texts().join(u'|').toStdString();
    const ReportSheet sheet = TaxFilingSheet(*filing);
    const QStringList expected[] = {
        {u"20,000円未満　200円（2018/10/01〜2026/02/28）|4|0|0|800"_qs},
        {u"6,000円以上20,000円未満　400円（2026/03/01〜）|2|0|3|800"_qs},
        {u"月計|6|0|3|1600"_qs},
        {u"1日|0|0|0|0"_qs},
        {u"2日|6|0|0|1600"_qs},
        {u"11日|0|0|3|0"_qs},
        {u"20日|0|0|0|0"_qs},
        {u"31日|0|0|0|0"_qs},
        {u"合計|6|0|3|1600"_qs},
    };
    for (const QStringList& e : expected) {
        const QString label = e.first().section(u'|', 0, 0);
        EXPECT_EQ(row(sheet, label), e.first());
    }
    EXPECT_EQ(row(sheet, u"■ 宿泊税（京都市）"_qs), u"■ 宿泊税（京都市）"_qs);
    EXPECT_EQ(filing->sections.size(), 1);
}

TEST_F(TaxFilingTest, BathTaxCountsAsTheBillsAndTellsTheExemptions) {
    const std::optional<TaxFiling> filing = ReadBathTaxFiling(march);
    ASSERT_TRUE(filing) << messages.texts().join(u'|').toStdString();
    const ReportSheet sheet = TaxFilingSheet(*filing);
    for (const QString& expected :
         {u"1人150円|9|0|0|1350"_qs, u"免除|0|1|1|0"_qs, u"月計|9|1|1|1350"_qs, u"2日|6|0|0|900"_qs,
          u"11日|3|1|0|450"_qs, u"20日|0|0|1|0"_qs, u"合計|9|1|1|1350"_qs}) {
        EXPECT_EQ(row(sheet, expected.section(u'|', 0, 0)), expected);
    }
}

// The rows of each filing add up to its month's total, the exempt persons included.
TEST_F(TaxFilingTest, TheRowsAddUpToTheMonth) {
    const std::optional<TaxFiling> filings[] = {ReadLodgingTaxFiling(march),
                                                ReadBathTaxFiling(march)};
    for (const std::optional<TaxFiling>& filing : filings) {
        ASSERT_TRUE(filing) << messages.texts().join(u'|').toStdString();
        for (const FilingSection& section : filing->sections) {
            FilingFigures rows;
            for (const FilingTier& tier : section.tiers)
                ASSERT_TRUE(rows.add(tier.figures));
            EXPECT_EQ(rows.taxable, section.total.taxable) << section.title.toStdString();
            EXPECT_EQ(rows.exemptChild, section.total.exemptChild) << section.title.toStdString();
            EXPECT_EQ(rows.exemptOther, section.total.exemptOther) << section.title.toStdString();
            EXPECT_EQ(rows.tax, section.total.tax) << section.title.toStdString();
        }
    }
}

TEST_F(TaxFilingTest, TheDailyReportCollectsItBesideTheBathTax) {
    const std::optional<ReportSheet> sheet = readDailySalesSheet(QDate(2026, 3, 2));
    ASSERT_TRUE(sheet);
    const auto amount = [&](const QString& label) {
        QString number;
        for (const CellWrite& cell : sheet->cells) {
            if (cell.value.toString() == label)
                number = cell.address.mid(1);
        }
        for (const CellWrite& cell : sheet->cells) {
            if (cell.address == u'D' + number)
                return cell.value.toString();
        }
        return QString();
    };
    EXPECT_EQ(amount(u"　＊＊＊ 宿泊税計　＊＊＊"_qs), u"1600"_qs);
    EXPECT_EQ(amount(u"　＊＊＊ 入湯税計　＊＊＊"_qs), u"900"_qs);
    // 90,000 of lodging, 9,000 of tax, 900 of bath tax and 1,600 of 宿泊税.
    EXPECT_EQ(amount(u"＊＊＊領収書合計＊＊＊"_qs), u"101500"_qs);
}

TEST_F(TaxFilingTest, NothingToFileIsTold) {
    EXPECT_FALSE(ReadLodgingTaxFiling(QDate(2026, 5, 1)));
    EXPECT_EQ(messages.texts(), QStringList{u"印刷するデータが存在しませんでした。"_qs});
    messages.clear();
    inn.db().exec(u"DELETE FROM T_KVX_SYUKUZEIUSE"_qs);
    EXPECT_FALSE(ReadLodgingTaxFiling(march));
    EXPECT_EQ(messages.texts(), QStringList{u"宿泊税を徴収する地域が設定されていません。"_qs});
}

TEST_F(TaxFilingTest, KvxctlPrintsTheSameCellsAndItsPdf) {
    const test::CtlRun cells = test::runKvxctl(
        inn.appDir(), {u"print"_qs, u"lodgingtax"_qs, u"2026/03"_qs, u"--cells"_qs});
    ASSERT_EQ(cells.exitCode, 0) << cells.err.toStdString();
    EXPECT_EQ(cells.out, cellsAsText(TaxFilingSheet(ReadLodgingTaxFiling(march).value()).cells));
    const test::CtlRun bad =
        test::runKvxctl(inn.appDir(), {u"print"_qs, u"bathtax"_qs, u"2026/13"_qs, u"--cells"_qs});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.startsWith(u"usage: kvxctl print bathtax yyyy/mm"_qs))
        << bad.err.toStdString();

    if (QStandardPaths::findExecutable(u"soffice"_qs).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString pdf = inn.appDir() + u"/宿泊税.pdf"_qs;
    const test::CtlRun printed = test::runKvxctl(
        inn.appDir(), {u"print"_qs, u"lodgingtax"_qs, u"2026/03"_qs, u"--pdf"_qs, pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    QProcess text;
    text.start(u"pdftotext"_qs, {pdf, u"-"_qs});
    text.waitForFinished(30000);
    const QString body =
        QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression(u"[\\s　]"_qs));
    for (const QString& expected :
         {u"宿泊税申告集計表"_qs, u"2026年3月分"_qs, u"■宿泊税（京都市）"_qs, u"1,600円"_qs})
        EXPECT_TRUE(body.contains(expected)) << expected.toStdString() << "\n"
                                             << body.toStdString();
}

TEST(FilingMonth, TheWindowTakesYearAndMonthOnly) {
    const struct {
        const char16_t* text;
        QDate month; // invalid: refused with the message
    } cases[] = {
        {u"2026/03", QDate(2026, 3, 1)},
        {u" 2026/3 ", QDate(2026, 3, 1)},
        {u"-2026/01", QDate()},
        {u"2026/13", QDate()},
        {u"1899/12", QDate()},
        {u"２０２６/０３", QDate()},
        {u"", QDate()},
    };
    for (const auto& c : cases) {
        const auto month = filingMonthFromText(QString::fromUtf16(c.text));
        const std::string text = QString::fromUtf16(c.text).toStdString();
        if (c.month.isValid())
            EXPECT_EQ(std::get<QDate>(month), c.month) << text;
        else
            EXPECT_EQ(std::get<QString>(month), u"対象年月が未入力か不正な値です。"_qs) << text;
    }
}

} // namespace
} // namespace kvx
