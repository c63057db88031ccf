// Rendering filled templates with LibreOffice and printing them through CUPS.
#include "platform/cups_fixture.h"
#include "spreadsheet/cups_printers.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "spreadsheet/workbook.h"
#include "support/pdf_text.h"
#include "support/scoped_environment.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::pdfText;
using test::ScriptedMessages;
using test::TempAppDir;

bool haveLibreOffice() {
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

QStringList pdfsIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// Fills a receipt as the statement printout does.
void fillReceipt(Worksheet& sheet) {
    sheet.setText(u"A4", QStringLiteral("山田　太郎"));
    sheet.setDate(u"E11", QDate(2024, 3, 14));
    sheet.setDate(u"Q11", QDate(2024, 3, 16));
    sheet.setNumber(u"D12", 2);
    sheet.setNumber(u"J12", 1);
    sheet.setText(u"A14", QStringLiteral("＊＊＊　宿泊に係る利用　＊＊＊"));
    sheet.setText(u"A15", QStringLiteral("1泊2食付（大人）"));
    sheet.setNumber(u"P15", 2);
    sheet.setNumber(u"R15", 30000);
    sheet.setNumber(u"V15", 60000);
    sheet.setText(u"A17", QStringLiteral("＊＊＊　消費税(10%)　＊＊＊"));
    sheet.setNumber(u"V17", 6000);
    sheet.setNumber(u"J9", 66000);
    sheet.setDate(u"C40", QDate(2024, 3, 16));
}

void expectReceiptTexts(const QString& text, int copies) {
    EXPECT_EQ(text.count(QStringLiteral("山田太郎")), copies) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("2024年3月14日")), copies);
    EXPECT_EQ(text.count(QStringLiteral("2024年3月16日")),
              2 * copies); // departure and receipt date
    EXPECT_EQ(text.count(QStringLiteral("66,000円")), copies);
    EXPECT_EQ(text.count(QStringLiteral("60,000")), copies);
    EXPECT_EQ(text.count(QStringLiteral("1泊2食付（大人）")), copies);
    EXPECT_EQ(text.count(QStringLiteral("2名")), copies);
}

class ReceiptPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            book.open(QStringLiteral(KVX_TEMPLATE_DIR) + QStringLiteral("/領収書ひな形B5.xlsx")))
            << book.errorString().toStdString();
        sheet = book.activeSheet();
        ASSERT_NE(sheet, nullptr);
        fillReceipt(*sheet);
    }

    TempAppDir app;
    SpreadsheetPrinter printer{app.path()};
    ScriptedMessages messages;
    Workbook book;
    Worksheet* sheet = nullptr;
};

TEST_F(ReceiptPrintTest, RenderedPdfShowsTheWrittenValuesAndIsKeptInTheOutputFolder) {
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString pdf = printer.renderPdf(book, *sheet);
    ASSERT_FALSE(pdf.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QDir(app.path()).filePath(QStringLiteral("output")));
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("領収書ひな形B5_")));
    expectReceiptTexts(pdfText(pdf), 1);

    // The copy's pass: a second PDF beside the first, with the copy's title.
    sheet->setText(u"N2", QStringLiteral("請求明細書兼領収書（控）"));
    const QString copy = printer.renderPdf(book, *sheet);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_NE(copy, pdf);
    EXPECT_TRUE(pdfText(copy).contains(QStringLiteral("請求明細書兼領収書（控）")));
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST(SideBySideReceiptTest, CopyOnTheRightRepeatsEveryValue) {
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempAppDir app;
    ScriptedMessages messages;
    Workbook book;
    ASSERT_TRUE(
        book.open(QStringLiteral(KVX_TEMPLATE_DIR) + QStringLiteral("/領収書ひな形A5.xlsx")));
    fillReceipt(*book.activeSheet());
    const QString pdf = SpreadsheetPrinter(app.path()).renderPdf(book, *book.activeSheet());
    ASSERT_FALSE(pdf.isEmpty()) << messages.texts().join(u'\n').toStdString();
    const QString text = pdfText(pdf);
    expectReceiptTexts(text, 2);
    EXPECT_EQ(text.count(QStringLiteral("請求明細書兼領収書（控）")), 1);
}

TEST_F(ReceiptPrintTest, MissingLibreOfficeIsToldAndNothingIsPrinted) {
    printer.setOfficeProgram(QStringLiteral("/nonexistent/soffice"));
    EXPECT_FALSE(printer.print(book, *sheet, QStringLiteral("kvx-pdf")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown()[0].title, SYSTEM_TITLE);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("LibreOffice が見つかりません")));
    EXPECT_TRUE(pdfsIn(printer.outputFolder()).isEmpty());
}

TEST_F(ReceiptPrintTest, HungConversionIsStoppedAtTheTimeLimit) {
    QTemporaryDir dir;
    const QString hanging = dir.filePath(QStringLiteral("soffice"));
    QFile script(hanging);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nsleep 60 &\nsleep 60\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    printer.setOfficeProgram(hanging);
    printer.setTimeLimit(std::chrono::seconds(1));

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(printer.renderPdf(book, *sheet).isEmpty());
    EXPECT_LT(clock.elapsed(), 20000);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("中止")));
}

TEST_F(ReceiptPrintTest, WithoutAnyPrinterThePdfStaysInTheOutputFolder) {
    // CUPS clients pointed at a server that is not there.
    const test::ScopedEnvironment noServer("CUPS_SERVER", "/nonexistent/cups.sock");
    EXPECT_TRUE(installedPrinters().isEmpty());
    EXPECT_TRUE(defaultPrinter().isEmpty());
    QDir().mkpath(printer.outputFolder());
    const QString pdf =
        QDir(printer.outputFolder()).filePath(QStringLiteral("領収書_20240316_101500.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();

    EXPECT_TRUE(printer.printPdf(pdf));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(messages.shown()[0].text.contains(QDir::toNativeSeparators(pdf)));
    EXPECT_TRUE(QFile::exists(pdf));

    // A printer chosen by name that cannot be reached is a failure, told with its name.
    messages.clear();
    EXPECT_FALSE(printer.printPdf(pdf, QStringLiteral("フロント")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("フロント")));
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(ReceiptPrintTest, PrintsThroughCupsToThePdfPrinter) {
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    test::CupsFixture cups;
    QString reason;
    if (!cups.start(&reason))
        GTEST_SKIP() << "cannot run a private CUPS server here: " << reason.toStdString();
    ASSERT_TRUE(cups.addPdfQueue(QStringLiteral("kvx-pdf"), true, &reason)) << reason.toStdString();
    EXPECT_EQ(installedPrinters(), QStringList{QStringLiteral("kvx-pdf")});
    EXPECT_EQ(defaultPrinter(), QStringLiteral("kvx-pdf"));

    const QString cupsPdf = test::CupsFixture::cupsPdfFolder();
    const QStringList before = pdfsIn(cupsPdf);
    // An empty name prints on the default printer.
    ASSERT_TRUE(printer.print(book, *sheet)) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_TRUE(cups.waitForJobs(90)) << "the print job did not complete";

    const QStringList documents = cups.spooledDocuments();
    ASSERT_EQ(documents.size(), 1);
    expectReceiptTexts(pdfText(documents.first()), 1);
    EXPECT_EQ(pdfsIn(printer.outputFolder()).size(), 1) << "the printed PDF is kept for a reprint";

    QStringList produced = pdfsIn(cupsPdf);
    for (const QString& name : before)
        produced.removeOne(name);
    ASSERT_EQ(produced.size(), 1) << "cups-pdf wrote no PDF into " << cupsPdf.toStdString();
    const QString output = QDir(cupsPdf).filePath(produced.first());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {output});
    info.waitForFinished(30000);
    const QString details = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(details.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("(A4)"))) << details.toStdString();
    QFile::remove(output);
}

} // namespace
} // namespace kvx
