// Many printouts of one template sheet in one workbook: each copy starts from the sheet as
// the template holds it, is filled on its own, keeps the template's pictures and print area,
// and all of them render in one LibreOffice run.
#include "spreadsheet/sheet_cells.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/zip_package.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kvx {
namespace {

QString templatePath(const char* name) {
    return QStringLiteral(KVX_TEMPLATE_DIR) + u'/' + QString::fromUtf8(name);
}

// SHA-256 of the file's bytes; the open result is not checked, so a missing file hashes like an
// empty one.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString textOf(Worksheet& sheet, const char* address) {
    return sheet.cell(QString::fromUtf8(address)).text;
}

QString entryText(const QString& package, const char* entry) {
    // A missing entry reads as empty text, so the contains checks on it fail instead of crashing.
    return QString::fromUtf8(ZipPackage::read(package, QString::fromUtf8(entry)).value_or(QByteArray()));
}

// Name goes to J5 and address to U5 of a postcard sheet.
SheetCells cardCells(const QString& name, const QString& address) {
    return {{QStringLiteral("J5"), Variant::fromString(name)},
            {QStringLiteral("U5"), Variant::fromString(address)}};
}

class PostcardCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        original = templatePath("はがきひな形.xlsx");
        originalHash = fileHash(original);
        ASSERT_TRUE(book.open(original)) << book.errorString().toStdString();
        ASSERT_NE(book.activeSheet(), nullptr);
        // The active sheet's name is the source every copy is made from.
        form = book.activeSheet()->name();
    }

    QString original;
    QByteArray originalHash;
    Workbook book;
    QString form;
};

TEST_F(PostcardCopiesTest, EachCopyIsFreshAndFilledOnItsOwn) {
    const QString sender = textOf(*book.activeSheet(), "C5");
    ASSERT_FALSE(sender.isEmpty()) << "the template carries the inn's name";
    // Writing into the template sheet or an earlier copy never reaches a later copy.
    book.activeSheet()->setText(u"J5", QStringLiteral("原本に書いた値"));
    const QStringList ids = {QStringLiteral("000001"), QStringLiteral("000002"),
                             QStringLiteral("000003")};
    for (int i = 0; i < ids.size(); ++i) {
        Worksheet* page = book.appendSheetCopy(form, ids[i]);
        ASSERT_NE(page, nullptr) << book.errorString().toStdString();
        // Copies are filled as they are made, so an empty J5 here also shows that earlier copies
        // do not leak into later ones.
        EXPECT_EQ(textOf(*page, "J5"), QString()) << "copy " << i;
        EXPECT_EQ(textOf(*page, "C5"), sender);
        ASSERT_TRUE(writeCells(*page, cardCells(QStringLiteral("客%1 様").arg(i + 1),
                                                QStringLiteral("住所%1").arg(i + 1))));
    }
    ASSERT_TRUE(book.save()) << book.errorString().toStdString();
    EXPECT_EQ(fileHash(original), originalHash) << "the template itself must never change";

    Workbook reopened;
    ASSERT_TRUE(reopened.open(book.path())) << reopened.errorString().toStdString();
    // Sheet order is the template first, then the copies in the order they were appended.
    EXPECT_EQ(reopened.sheetNames(), QStringList({form}) + ids);
    for (int i = 0; i < ids.size(); ++i) {
        Worksheet* page = reopened.sheet(ids[i]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(textOf(*page, "J5"), QStringLiteral("客%1 様").arg(i + 1));
        EXPECT_EQ(textOf(*page, "U5"), QStringLiteral("住所%1").arg(i + 1));
        EXPECT_EQ(textOf(*page, "C5"), sender);
    }
    // The edit to the template sheet itself is kept in the saved workbook.
    EXPECT_EQ(textOf(*reopened.sheet(form), "J5"), QStringLiteral("原本に書いた値"));

    // Every copy has its own drawing (the postal-code boxes) with the one shared image,
    // its content types, and the print area of the template.
    const QStringList entries = ZipPackage::entryNames(book.path()).value_or(QStringList());
    const QString types = entryText(book.path(), "[Content_Types].xml");
    const QString workbookXml = entryText(book.path(), "xl/workbook.xml");
    // Sheets 2 to 4 are the three copies, sheet 1 being the template.
    for (int n = 2; n <= 4; ++n) {
        const QString sheetPart = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
        const QString drawing = QStringLiteral("xl/drawings/drawing%1.xml").arg(n);
        EXPECT_TRUE(entries.contains(sheetPart)) << n;
        EXPECT_TRUE(entries.contains(drawing)) << n;
        EXPECT_TRUE(types.contains(QStringLiteral("PartName=\"/") + sheetPart)) << n;
        EXPECT_TRUE(types.contains(QStringLiteral("PartName=\"/") + drawing)) << n;
        // entryText takes a const char*; the temporary byte array lives until the end of the whole
        // expression.
        EXPECT_TRUE(
            entryText(
                book.path(),
                QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(n).toUtf8().constData())
                .contains(QStringLiteral("../drawings/drawing%1.xml").arg(n)));
        EXPECT_TRUE(
            entryText(
                book.path(),
                QStringLiteral("xl/drawings/_rels/drawing%1.xml.rels").arg(n).toUtf8().constData())
                .contains(QStringLiteral("../media/image1.png")));
        // localSheetId counts from zero, so sheet n has id n - 1: for n = 2 the print area reads
        // localSheetId="1">'000001'!$A$1:$V$6.
        EXPECT_TRUE(workbookXml.contains(
            QStringLiteral("localSheetId=\"%1\">'%2'!$A$1:$V$6").arg(n - 1).arg(ids[n - 2])))
            << workbookXml.toStdString();
    }
    // The picture is stored once and shared by every drawing.
    EXPECT_EQ(entries.count(QStringLiteral("xl/media/image1.png")), 1);
    EXPECT_EQ(entryText(book.path(), "xl/worksheets/sheet2.xml").count(u"tabSelected"), 0)
        << "only the template's tab stays selected";
}

TEST_F(PostcardCopiesTest, BadOrTakenNamesAndMissingSheetsAreRefused) {
    struct Case {
        QString source;
        QString name;
        QString told;
    };
    // Taken names (the template's own and the copy made below), names with a slash, brackets or a
    // leading apostrophe, one over Excel's 31-character limit, and a source sheet that does not
    // exist.
    const QList<Case> cases = {
        {form, form, QStringLiteral("すでにあります")},
        {form, QStringLiteral("000001"), QStringLiteral("すでにあります")},
        {form, QStringLiteral("a/b"), QStringLiteral("使えません")},
        {form, QStringLiteral("[1]"), QStringLiteral("使えません")},
        {form, QStringLiteral("'x"), QStringLiteral("使えません")},
        {form, QString(32, u'あ'), QStringLiteral("使えません")},
        {QStringLiteral("ない"), QStringLiteral("x"), QStringLiteral("ありません")},
    };
    // Made first so that 000001 is already taken when the cases run.
    ASSERT_NE(book.appendSheetCopy(form, QStringLiteral("000001")), nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(book.appendSheetCopy(c.source, c.name), nullptr) << c.name.toStdString();
        EXPECT_TRUE(book.errorString().contains(c.told)) << book.errorString().toStdString();
    }
    // No refused copy leaves a sheet behind.
    EXPECT_EQ(book.sheetNames(), QStringList({form, QStringLiteral("000001")}));

    // Without a name the copies are numbered after the template sheet, case ignored.
    EXPECT_EQ(book.appendSheetCopy(form.toUpper())->name(), form + QStringLiteral(" (2)"));
    EXPECT_EQ(book.appendSheetCopy(form)->name(), form + QStringLiteral(" (3)"));
    ASSERT_TRUE(book.save());
    Workbook reopened;
    ASSERT_TRUE(reopened.open(book.path()));
    // Template, 000001, and the two numbered copies.
    EXPECT_EQ(reopened.sheetNames().size(), 4);
}

TEST(SheetCopiesPrintTest, ThreeCardsRenderAsThreePagesInOneRun) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    test::TempAppDir app;
    test::ScriptedMessages messages;
    Workbook book;
    ASSERT_TRUE(book.open(templatePath("はがきひな形.xlsx")));
    const QString form = book.activeSheet()->name();
    QList<const Worksheet*> pages;
    for (const char* name : {"青木", "伊藤", "上田"}) {
        // No name is given, so the copies are numbered after the template sheet.
        Worksheet* page = book.appendSheetCopy(form);
        ASSERT_TRUE(writeCells(*page, cardCells(QString::fromUtf8(name) + QStringLiteral("様"),
                                                QStringLiteral("東京都"))));
        pages.append(page);
    }
    // All three pages go to one render call, which yields a single PDF.
    const QString pdf = SpreadsheetPrinter(app.path()).renderPdf(book, pages);
    ASSERT_FALSE(pdf.isEmpty()) << messages.texts().join(u'\n').toStdString();

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString details = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(details.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
        << details.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    // Whitespace is dropped so that a name split across text runs still matches.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput())
                                .remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* name : {"青木", "伊藤", "上田"})
        EXPECT_EQ(printed.count(QString::fromUtf8(name)), 1) << name << printed.toStdString();
}

} // namespace
} // namespace kvx
