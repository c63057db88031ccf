// Long printouts in chunks read as one run of them: the same postcards on the same pages in
// the same order, and a report whose every page has its headings, its lines in order and
// its number of the whole; the program's warm LibreOffice steps aside meanwhile.
#include "reports/fixtures/report_fixture.h"
#include "reports/postcards.h"
#include "reports/report_printing.h"
#include "reports/sales_summary.h"
#include "spreadsheet/external_process.h"
#include "spreadsheet/office_service.h"
#include "spreadsheet/poppler_tools.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class ChunkedPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(u"soffice"_qs).isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    void TearDown() override {
        setPagesPerChunk(100);
        setSheetsPerChunk(25);
    }

    QString pdf(const char* name) const { return out.filePath(QString::fromUtf8(name)); }

    test::ReportFixture inn{10};
    QTemporaryDir out;
};

TEST_F(ChunkedPrintingTest, PostcardsInChunksAreTheCardsOfOneRunInTheirOrder) {
    const char16_t* const names[] = {u"山田", u"佐藤", u"鈴木", u"田中", u"伊藤", u"渡辺", u"中村"};
    QStringList ids;
    for (int i = 0; i < 7; ++i) {
        ids << QStringLiteral("%1").arg(7 - i, 6, 10, QLatin1Char('0'));
        // The code, written across, tells the cards apart: 111-4567, 222-4567, ...
        inn.addGuest(ids.last(), QString::fromUtf16(names[i]), u"様子"_qs, 1,
                     QString(3, QChar(u'1' + i)) + u"-4567"_qs, u"東京都"_qs);
    }
    const QList<KeyedCells> cards = readPostcards(ids).value();
    ASSERT_EQ(cards.size(), 7);
    ASSERT_EQ(printSheetCopies(kPostcardTemplate, cards, {{}, pdf("one.pdf")}),
              PrintOutcome::Printed);
    // The one run left the program's warm LibreOffice running; it makes way for the job's
    // two and is back afterwards.
    OfficeService& warm = OfficeService::forProgram(findProgram(u"soffice"_qs));
    ASSERT_TRUE(warm.running());
    setSheetsPerChunk(3);
    QList<std::pair<int, int>> told;
    bool warmMeanwhile = false;
    ASSERT_EQ(printSheetCopies(kPostcardTemplate, cards, {{}, pdf("chunks.pdf")},
                               [&](int done, int steps) {
                                   told.append({done, steps});
                                   warmMeanwhile |= warm.running();
                                   return true;
                               }),
              PrintOutcome::Printed);
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_FALSE(warmMeanwhile);
    EXPECT_TRUE(warm.running());
    const QStringList one = pdfPageTexts(pdf("one.pdf"));
    ASSERT_EQ(one.size(), 7);
    EXPECT_EQ(pdfPageTexts(pdf("chunks.pdf")), one);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(one[i].contains(QString(3, QChar(u'1' + i)))) << i;
}

// The lines "行1" ... in column B, a figure each in C, framed as the sales summary is.
ReportSheet numberedLines(int lines) {
    ReportSheet sheet;
    sheet.cells.append({u"B2"_qs, Variant::fromString(u"2024年03月 ～ 2024年03月"_qs)});
    for (int i = 1; i <= lines; ++i) {
        sheet.cells.append(
            {QStringLiteral("B%1").arg(i + 3), Variant::fromString(QStringLiteral("行%1").arg(i))});
        sheet.cells.append({QStringLiteral("C%1").arg(i + 3), Variant::fromDouble(i * 100)});
    }
    sheet.framedRange = QStringLiteral("A3:H%1").arg(lines + 3);
    sheet.bodyRow = 4;
    return sheet;
}

TEST_F(ChunkedPrintingTest, AReportInChunksKeepsItsHeadingsLinesAndPageNumbers) {
    const ReportSheet sheet = numberedLines(150);
    ASSERT_EQ(printReportSheet(kSalesSummaryTemplate, sheet, {{}, pdf("one.pdf")}),
              PrintOutcome::Printed);
    setPagesPerChunk(2);
    int chunks = 0;
    ASSERT_EQ(printReportSheet(kSalesSummaryTemplate, sheet, {{}, pdf("chunks.pdf")},
                               [&](int, int steps) {
                                   chunks = steps;
                                   return true;
                               }),
              PrintOutcome::Printed);
    EXPECT_GT(chunks, 1);

    const QRegularExpression line(u"行(\\d+)"_qs);
    const auto linesOf = [&](const QStringList& pages) {
        QList<int> numbers;
        for (const QString& page : pages)
            for (const QRegularExpressionMatch& m : line.globalMatch(page))
                numbers << m.captured(1).toInt();
        return numbers;
    };
    const QStringList pages = pdfPageTexts(pdf("chunks.pdf"));
    ASSERT_GT(pages.size(), 2 * 2);
    EXPECT_EQ(linesOf(pages), linesOf(pdfPageTexts(pdf("one.pdf"))));
    EXPECT_EQ(linesOf(pages).size(), 150);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pages[p].contains(u"売上集計表"_qs) && pages[p].contains(u"到着日"_qs));
        EXPECT_TRUE(pages[p].contains(u"2024年03月～2024年03月"_qs));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("%1/%2ページ").arg(p + 1).arg(pages.size())))
            << pages[p].toStdString();
    }
    EXPECT_TRUE(pages.last().contains(u"15,000円"_qs)) << "the last line ends the last page";
}

} // namespace
} // namespace kvx
