// kvxctl print sales, daily and postcards on a real application folder: the cells it prints
// are the cells of the printout, and the PDF reads right.
#include "reports/daily_sales.h"
#include "reports/fixtures/report_fixture.h"
#include "reports/postcards.h"
#include "reports/report_settings.h"
#include "support/kvxctl_runner.h"
#include "support/running_processes.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvx {
namespace {

QString runTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text without blanks (the layout spreads words and stacks vertical writing).
QString pdfText(const QString& pdf) {
    return runTool(u"pdftotext"_qs, {pdf, u"-"_qs}).remove(QRegularExpression(u"[\\s　]"_qs));
}

int pdfPages(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(u"Pages:\\s+(\\d+)"_qs).match(runTool(u"pdfinfo"_qs, {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool haveLibreOffice() {
    return !QStandardPaths::findExecutable(u"soffice"_qs).isEmpty();
}

class KvxctlPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs, 1, u"123-4567"_qs, u"東京都"_qs,
                     u"千代田区1－2－3"_qs);
        inn.addGuest(u"000002"_qs, u"佐藤"_qs, u"花子"_qs, 0, u"2345678"_qs, u"大阪府"_qs);
        inn.addGuest(u"000003"_qs, u"鈴木"_qs, u"一郎"_qs, 1, u"060-0001"_qs, u"北海道"_qs);
        inn.addGuest(u"000004"_qs, u"田中"_qs, u"次郎"_qs, 1, u"900-0001"_qs, u"沖縄県"_qs);
        const QString in = u"2024/03/15"_qs, out = u"2024/03/16"_qs;
        inn.addStay(u"000001"_qs, in, out);
        inn.addLine(u"000001"_qs, in, out, u"1"_qs, u"000001"_qs, 12000, 2);
        inn.addLine(u"000001"_qs, in, out, u"2"_qs, u"000001"_qs, 600, 3);
        inn.addLine(u"000001"_qs, in, out, u"4"_qs, u"000002"_qs, 5000, 1);
    }

    test::CtlRun ctl(const QStringList& args) { return test::runKvxctl(inn.appDir(), args); }

    test::ReportFixture inn{10};
};

TEST_F(KvxctlPrintTest, DailyCellsAreThoseOfThePrintedSheet) {
    const test::CtlRun cells = ctl({u"print"_qs, u"daily"_qs, u"2024/03/16"_qs, u"--cells"_qs});
    ASSERT_EQ(cells.exitCode, 0) << cells.err.toStdString();
    const QDate day(2024, 3, 16);
    EXPECT_EQ(cells.out, cellsAsText(readDailySalesSheet(day).value().cells));
    EXPECT_TRUE(cells.out.contains(u"D13\t2580\n"_qs)) << cells.out.toStdString(); // 25,800 × 10 %

    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // As a nightly job writes it: no display is needed, and a LANG naming a locale that is
    // not installed does not matter. Its own temporary folder shows what it leaves running.
    const QTemporaryDir temp;
    const QString pdf = inn.appDir() + u"/日次.pdf"_qs;
    const test::CtlRun printed = test::runKvxctl(
        inn.appDir(), {u"print"_qs, u"daily"_qs, u"2024/03/16"_qs, u"--pdf"_qs, pdf}, {},
        {u"QT_QPA_PLATFORM=minimal"_qs, u"DISPLAY="_qs, u"WAYLAND_DISPLAY="_qs,
         u"LANG=ja_JP.UTF-8"_qs, u"LC_ALL=ja_JP.UTF-8"_qs, u"TMPDIR="_qs + temp.path()});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    ASSERT_EQ(pdfPages(pdf), 1);
    for (const test::RunningProcess& p : test::runningProcesses())
        EXPECT_FALSE(p.commandLine.contains(temp.path()))
            << "left running: " << p.commandLine.toStdString();
    // Every label and item of column A; the layout may split a label at its stars.
    const QRegularExpression decoration(u"[\\s　＊]"_qs);
    const QString text = pdfText(pdf);
    const QString words = QString(text).remove(decoration);
    for (const QString& line : cells.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QString value = line.section(u'\t', 1);
        if (line.startsWith(u'A')) {
            EXPECT_TRUE(words.contains(QString(value).remove(decoration))) << value.toStdString();
        }
    }
    for (const char* amount :
         {"2024/03/16", "24,000円", "1,800円", "2,580円", "28,380円", "5,000円"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(amount))) << amount << text.toStdString();
}

TEST_F(KvxctlPrintTest, PostcardsOfTheMailingListOrOfTheGuestsNamed) {
    inn.addInnProfile();
    const QString sender = u"C5\t湯元 花月旅館\nB6\t〒250-0311\nE5\t神奈川県足柄下郡箱根町湯本\n"
                           u"D5\t六八八番地\nB5\t電話　〇四六〇｜八五｜〇〇〇〇\n"_qs;
    const test::CtlRun all = ctl({u"print"_qs, u"postcards"_qs, u"--cells"_qs});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    QString expected;
    for (const char* id : {"000001", "000003", "000004"}) {
        expected += u"--- "_qs + QString::fromUtf8(id) + u'\n' +
                    cellsAsText(postcardCells(readPostcardAddress(QString::fromUtf8(id)).value())) +
                    sender;
    }
    EXPECT_EQ(all.out, expected);

    // Named guests are printed whatever their mail flag; one that is gone is skipped.
    const test::CtlRun named =
        ctl({u"print"_qs, u"postcards"_qs, u"000002"_qs, u"999999"_qs, u"--cells"_qs});
    ASSERT_EQ(named.exitCode, 0);
    EXPECT_TRUE(named.out.startsWith(u"--- 000002\nJ3\t2 3 4\nO3\t5 6 7 8\n"_qs))
        << named.out.toStdString();
    EXPECT_TRUE(named.err.contains(u"999999"_qs));

    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString pdf = inn.appDir() + u"/はがき.pdf"_qs;
    const test::CtlRun printed = ctl({u"print"_qs, u"postcards"_qs, u"--pdf"_qs, pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_EQ(pdfPages(pdf), 3) << "one page per card, in one file";
    const QString text = pdfText(pdf);
    for (const char* part : {"山田", "太郎様", "鈴木", "一郎様", "田中", "次郎様",
                             "千代田区一｜二｜三", "神奈川県足柄下郡箱根町湯本", "〒250-0311"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << text.toStdString();
    EXPECT_FALSE(text.contains(u"佐藤"_qs));
    EXPECT_FALSE(text.contains(u"〇〇〇〇"_qs)) << "the template's placeholders are replaced";
}

TEST_F(KvxctlPrintTest, BadRequestsAreToldWithTheirMessage) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* told;
    };
    const QList<Case> cases = {
        {{u"daily"_qs, u"2024/02/30"_qs}, 2, "日付指定が不正か未入力です。"},
        {{u"daily"_qs, u"2024/03/17"_qs, u"--cells"_qs}, 1, "印刷するデータが存在しませんでした。"},
        {{u"sales"_qs, u"2024/05"_qs, u"2024/04"_qs},
         2,
         "開始年月に終了年月よりも先の値が設定されました。"},
        {{u"sales"_qs, u"2023/01"_qs, u"2023/12"_qs, u"--cells"_qs},
         1,
         "印刷するデータが存在しませんでした。"},
        {{u"sales"_qs, u"2024/03"_qs}, 2, "usage"},
        {{u"postcards"_qs, u"999999"_qs, u"--cells"_qs}, 1, "印刷対象が0件です。"},
        {{u"daily"_qs, u"2024/03/16"_qs, u"--cells"_qs, u"--pdf"_qs, u"x.pdf"_qs},
         2,
         "どちらか一方だけ"},
        {{u"monthly"_qs}, 2, "usage"},
    };
    for (const Case& c : cases) {
        const test::CtlRun r = ctl(QStringList{u"print"_qs} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.told))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
} // namespace kvx
