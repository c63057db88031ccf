// Filling templates at the XML level and writing new workbooks: every value written reads
// back, and every part of the template not written stays byte for byte.
#include "spreadsheet/cell_ref.h"
#include "spreadsheet/new_workbook.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/zip_package.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace kvx {
namespace {

using Kind = CellContent::Kind;

QString templatePath(const char* name) {
    return QStringLiteral(KVX_TEMPLATE_DIR) + u'/' + QString::fromUtf8(name);
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void expectText(Worksheet& sheet, const char* address, const QString& text) {
    const CellContent cell = sheet.cell(QString::fromUtf8(address));
    EXPECT_EQ(cell.kind, Kind::Text) << address;
    EXPECT_EQ(cell.text, text) << address;
}

void expectNumber(Worksheet& sheet, const char* address, double value) {
    const CellContent cell = sheet.cell(QString::fromUtf8(address));
    EXPECT_EQ(cell.kind, Kind::Number) << address;
    EXPECT_EQ(cell.number, value) << address;
}

const CellBorders kThin{QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin"),
                        QStringLiteral("thin")};

TEST(CellRefTest, ReadsAddressesAndRanges) {
    struct Case {
        const char* text;
        std::optional<CellRef> expected;
    };
    const Case cases[] = {{"A1", CellRef{1, 1}},      {"$AA$10", CellRef{10, 27}},
                          {"v14", CellRef{14, 22}},   {"XFD1048576", CellRef{1048576, 16384}},
                          {"A0", std::nullopt},       {"1A", std::nullopt},
                          {"", std::nullopt},         {"XFE1", std::nullopt},
                          {"A1048577", std::nullopt}, {"Ａ1", std::nullopt},
                          {"A1:B2", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(CellRef::parse(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ((CellRef{3, 28}.toString()), QStringLiteral("AB3"));

    const auto range = CellRange::parse(u"E20:A4");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, (CellRef{4, 1}));
    EXPECT_EQ(range->last, (CellRef{20, 5}));
    EXPECT_FALSE(CellRange::parse(u"A4:"));
}

class FilledReceiptTest : public ::testing::Test {
protected:
    void SetUp() override {
        original = templatePath("領収書ひな形B5.xlsx");
        ASSERT_TRUE(QFile::exists(original))
            << "templates are made by the build (target templates)";
        originalHash = fileHash(original);
        ASSERT_TRUE(book.open(original)) << book.errorString().toStdString();
        sheet = book.activeSheet();
        ASSERT_NE(sheet, nullptr);
    }

    QString original;
    QByteArray originalHash;
    Workbook book;
    Worksheet* sheet = nullptr;
};

TEST_F(FilledReceiptTest, WrittenCellsReadBackAndOtherPartsStayByteForByte) {
    const CellContent amountBefore = sheet->cell(u"V15");
    const CellContent arrivalBefore = sheet->cell(u"E11");
    ASSERT_TRUE(arrivalBefore.isDate) << "the template shows the arrival as a date";

    EXPECT_TRUE(sheet->setText(u"A4", QStringLiteral("山田　太郎")));
    EXPECT_TRUE(sheet->setText(u"N2", QStringLiteral("請求明細書兼領収書（控）")));
    EXPECT_TRUE(sheet->setText(u"A14", QStringLiteral("＊＊＊　ｸｰﾎﾟﾝ・予約金等　＊＊＊")));
    EXPECT_TRUE(sheet->setText(u"A15", QStringLiteral(" 前後に空白 ")));
    EXPECT_TRUE(sheet->setNumber(u"P15", 3));
    EXPECT_TRUE(sheet->setNumber(u"R15", 12345.5));
    EXPECT_TRUE(sheet->setValue(u"V15", Variant::fromCurrency(Currency::fromYen(-1234567))));
    EXPECT_TRUE(sheet->setDate(u"E11", QDate(2024, 2, 29)));
    EXPECT_TRUE(sheet->setValue(
        u"Q11", Variant::fromDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC))));
    EXPECT_TRUE(sheet->setValue(u"D12", Variant::fromLong(2)));
    EXPECT_TRUE(sheet->setDate(u"C40", QDate(1900, 3, 1)));
    // Beyond the form: a new row and cell are made in order.
    EXPECT_TRUE(sheet->setText(u"AC50", QStringLiteral("欄外")));
    EXPECT_TRUE(sheet->setThinBorders(u"A45:C46"));
    EXPECT_FALSE(sheet->setText(u"1A", QStringLiteral("x")));
    ASSERT_TRUE(book.save()) << book.errorString().toStdString();

    EXPECT_EQ(fileHash(original), originalHash) << "the template itself must never change";

    // Every part except the sheet, the shared strings and the styles is as in the template.
    const auto before = ZipPackage::entryNames(original);
    const auto after = ZipPackage::entryNames(book.path());
    ASSERT_TRUE(before && after);
    EXPECT_EQ(*after, *before);
    const QStringList rewritten = {QStringLiteral("xl/worksheets/sheet1.xml"),
                                   QStringLiteral("xl/sharedStrings.xml"),
                                   QStringLiteral("xl/styles.xml")};
    for (const QString& entry : *before) {
        if (!rewritten.contains(entry)) {
            EXPECT_EQ(ZipPackage::read(book.path(), entry), ZipPackage::read(original, entry))
                << entry.toStdString();
        }
    }

    Workbook reopened;
    ASSERT_TRUE(reopened.open(book.path()));
    Worksheet& s = *reopened.activeSheet();
    expectText(s, "A4", QStringLiteral("山田　太郎"));
    expectText(s, "N2", QStringLiteral("請求明細書兼領収書（控）"));
    expectText(s, "A14", QStringLiteral("＊＊＊　ｸｰﾎﾟﾝ・予約金等　＊＊＊"));
    expectText(s, "A15", QStringLiteral(" 前後に空白 "));
    expectText(s, "AC50", QStringLiteral("欄外"));
    expectText(s, "P13", QStringLiteral("数量")); // a label of the template
    expectNumber(s, "P15", 3);
    expectNumber(s, "R15", 12345.5);
    expectNumber(s, "V15", -1234567);
    expectNumber(s, "D12", 2);
    EXPECT_EQ(s.cell(u"E11").date(), QDate(2024, 2, 29));
    EXPECT_EQ(s.cell(u"Q11").date(), QDate(2024, 3, 1));
    EXPECT_EQ(s.cell(u"C40").date(), QDate(1900, 3, 1));
    // Written cells keep the template's look.
    EXPECT_EQ(s.cell(u"V15").style, amountBefore.style);
    EXPECT_EQ(s.cell(u"E11").style, arrivalBefore.style);
    EXPECT_EQ(s.cell(u"Z99").kind, Kind::Empty);
    for (const char* cell : {"A45", "B45", "C46"})
        EXPECT_EQ(s.borders(QString::fromUtf8(cell)), kThin) << cell;
    EXPECT_NE(s.borders(u"D45"), kThin);
}

TEST_F(FilledReceiptTest, RowsWrittenInAnyOrderAreSavedOnceEachInRowOrder) {
    // New rows below, between and above the template's, and template rows written again.
    for (const char* address : {"A300", "A100", "B300", "A200", "C14", "A41", "A1", "B100"})
        EXPECT_TRUE(sheet->setText(QString::fromUtf8(address), QString::fromUtf8(address)));
    EXPECT_TRUE(sheet->setThinBorders(u"A199:B201"));
    ASSERT_TRUE(book.save()) << book.errorString().toStdString();
    pugi::xml_document xml;
    const std::optional<QByteArray> part =
        ZipPackage::read(book.path(), QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(part && xml.load_buffer(part->constData(), size_t(part->size())));
    QList<int> rows;
    for (const pugi::xml_node& row : xml.child("worksheet").child("sheetData").children("row"))
        rows.append(row.attribute("r").as_int());
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end()) << "no row twice";
    Workbook reopened;
    ASSERT_TRUE(reopened.open(book.path()));
    for (const char* address : {"A300", "A100", "B300", "A200", "C14", "A41", "A1", "B100"})
        expectText(*reopened.activeSheet(), address, QString::fromUtf8(address));
    EXPECT_EQ(reopened.activeSheet()->borders(u"B201"), kThin);
}

TEST_F(FilledReceiptTest, BordersKeepValuesAndClosingDiscardsOnlyTheWorkFile) {
    sheet->setNumber(u"V14", 1000);
    ASSERT_TRUE(sheet->setThinBorders(u"A14:AA20"));
    ASSERT_TRUE(book.save());
    Workbook reopened;
    ASSERT_TRUE(reopened.open(book.path()));
    Worksheet& s = *reopened.activeSheet();
    EXPECT_EQ(s.borders(u"V14"), kThin);
    EXPECT_EQ(s.borders(u"AA20"), kThin);
    expectNumber(s, "V14", 1000);
    EXPECT_NE(book.path(), original);

    const QString work = book.path();
    book.close();
    EXPECT_FALSE(QFile::exists(work)) << "closing discards the work file";
    EXPECT_EQ(fileHash(original), originalHash);
}

TEST(WorkbookTest, MissingOrBrokenTemplateIsReported) {
    QTemporaryDir dir;
    Workbook book;
    const QString missing = dir.filePath(QStringLiteral("ない.xlsx"));
    EXPECT_FALSE(book.open(missing));
    EXPECT_TRUE(book.errorString().contains(missing));
    EXPECT_FALSE(book.isOpen());
    EXPECT_EQ(book.activeSheet(), nullptr);

    const QString broken = dir.filePath(QStringLiteral("壊れた.xlsx"));
    QFile file(broken);
    file.open(QIODevice::WriteOnly);
    file.write("not a zip");
    file.close();
    EXPECT_FALSE(book.open(broken));
    EXPECT_FALSE(book.errorString().isEmpty());
    EXPECT_FALSE(book.save());
}

TEST(WorkbookTest, SheetByNameAndTextsInlineWhenThereAreNoSharedStrings) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("数字だけ.xlsx"));
    NewWorkbook numbers(QStringLiteral("集計"));
    numbers.setNumber(u"A1", 1);
    ASSERT_TRUE(numbers.save(path)) << numbers.errorString().toStdString();
    const auto entries = ZipPackage::entryNames(path);
    ASSERT_TRUE(entries);
    ASSERT_FALSE(entries->contains(QStringLiteral("xl/sharedStrings.xml")));

    Workbook book;
    ASSERT_TRUE(book.open(path));
    EXPECT_EQ(book.sheet(QStringLiteral("ない")), nullptr);
    Worksheet* sheet = book.sheet(QStringLiteral("集計"));
    ASSERT_NE(sheet, nullptr);
    sheet->setText(u"B2", QStringLiteral("日本語の文字列"));
    sheet->setDate(u"C3", QDateTime(QDate(2023, 12, 31), QTime(18, 0), Qt::UTC));
    ASSERT_TRUE(book.save());
    EXPECT_EQ(ZipPackage::entryNames(book.path()), entries);

    Workbook reopened;
    ASSERT_TRUE(reopened.open(book.path()));
    Worksheet& s = *reopened.sheet(QStringLiteral("集計"));
    expectText(s, "B2", QStringLiteral("日本語の文字列"));
    expectNumber(s, "A1", 1);
    // A date written into an unformatted cell gets a date format.
    const CellContent date = s.cell(u"C3");
    EXPECT_TRUE(date.isDate);
    EXPECT_EQ(date.date(), QDate(2023, 12, 31));
    EXPECT_DOUBLE_EQ(date.number, 45291.75);
}

TEST(NewWorkbookTest, GuestListPageSetupCellsAndBorders) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("顧客一覧表.xlsx"));
    NewWorkbook book;
    const QStringList headings = {QStringLiteral("ID"), QStringLiteral("顧客氏名"),
                                  QStringLiteral("DM発行")};
    for (int c = 0; c < headings.size(); ++c) {
        book.setText(CellRef{1, c + 1}.toString(), headings[c]);
        book.setColumnWidth(c + 1, 6 + 7 * c);
    }
    book.setText(u"A2", QStringLiteral("000001"));
    book.setText(u"B2", QStringLiteral("山田太郎 & 花子"));
    book.setValue(u"C2", Variant::null());
    book.setValue(u"D2", Variant::fromDate(QDateTime(QDate(2024, 5, 6), QTime(0, 0), Qt::UTC)));
    book.setValue(u"E2", Variant::fromCurrency(Currency::fromUnits(12345678)));
    EXPECT_TRUE(book.setThinBorders(u"A1:C2"));
    EXPECT_FALSE(book.setThinBorders(u"A1:"));
    PageSetup setup;
    setup.headerCenter = QStringLiteral("顧客一覧表");
    setup.headerRight = QStringLiteral("&D &T");
    setup.footerCenter = QStringLiteral("-- &P / &N page --");
    setup.footerRight = QStringLiteral("&F");
    setup.leftMargin = setup.rightMargin = 0.708661417322835;
    setup.topMargin = setup.bottomMargin = 0.748031496062992;
    setup.headerMargin = setup.footerMargin = 0.31496062992126;
    setup.landscape = true;
    setup.fitPagesWide = 1;
    book.setPageSetup(setup);
    ASSERT_TRUE(book.save(path)) << book.errorString().toStdString();

    Workbook reopened;
    ASSERT_TRUE(reopened.open(path));
    Worksheet& s = *reopened.activeSheet();
    expectText(s, "B1", QStringLiteral("顧客氏名"));
    expectText(s, "A2", QStringLiteral("000001"));
    expectText(s, "B2", QStringLiteral("山田太郎 & 花子"));
    EXPECT_EQ(s.cell(u"C2").kind, Kind::Empty);
    EXPECT_EQ(s.cell(u"D2").date(), QDate(2024, 5, 6));
    expectNumber(s, "E2", 1234.5678);
    EXPECT_EQ(s.borders(u"C2"), kThin);
    EXPECT_EQ(s.borders(u"D2"), CellBorders());

    const auto xml = ZipPackage::read(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(xml);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml->constData(), size_t(xml->size())));
    const pugi::xml_node ws = doc.child("worksheet");
    EXPECT_STREQ(ws.child("headerFooter").child("oddHeader").text().get(), "&C顧客一覧表&R&D &T");
    EXPECT_STREQ(ws.child("headerFooter").child("oddFooter").text().get(),
                 "&C-- &P / &N page --&R&F");
    const pugi::xml_node margins = ws.child("pageMargins");
    EXPECT_DOUBLE_EQ(margins.attribute("left").as_double(), 0.708661417322835);
    EXPECT_DOUBLE_EQ(margins.attribute("top").as_double(), 0.748031496062992);
    EXPECT_DOUBLE_EQ(margins.attribute("header").as_double(), 0.31496062992126);
    const pugi::xml_node page = ws.child("pageSetup");
    EXPECT_STREQ(page.attribute("orientation").value(), "landscape");
    EXPECT_EQ(page.attribute("paperSize").as_int(9), 9);
    EXPECT_EQ(page.attribute("fitToWidth").as_int(1), 1);
    EXPECT_EQ(page.attribute("fitToHeight").as_int(1), 0);
    EXPECT_TRUE(ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool());
    EXPECT_GT(
        ws.child("cols").find_child_by_attribute("col", "min", "2").attribute("width").as_double(),
        13);
}

// An emphasised line is bold inside medium lines, over the thin frame of the table around it.
TEST(NewWorkbookTest, EmphasisIsBoldInsideMediumLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("調理場連絡表.xlsx"));
    NewWorkbook book;
    book.setText(u"A1", QStringLiteral("松の間"));
    book.setText(u"B2", QStringLiteral("卵・乳"));
    book.setNumber(u"C2", 2);
    EXPECT_TRUE(book.setThinBorders(u"A1:C2"));
    EXPECT_TRUE(book.setEmphasis(u"A2:C2"));
    EXPECT_FALSE(book.setEmphasis(u"2A"));
    ASSERT_TRUE(book.save(path)) << book.errorString().toStdString();

    Workbook reopened;
    ASSERT_TRUE(reopened.open(path));
    Worksheet& s = *reopened.activeSheet();
    const CellBorders medium{QStringLiteral("medium"), QStringLiteral("medium"),
                             QStringLiteral("medium"), QStringLiteral("medium")};
    EXPECT_EQ(s.borders(u"A1"), kThin);
    EXPECT_EQ(s.borders(u"A2"), medium) << "an empty cell of the line too";
    EXPECT_EQ(s.borders(u"C2"), medium);
    expectNumber(s, "C2", 2);

    // The font of each cell's format, bold or not.
    const auto sheetXml = ZipPackage::read(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const auto stylesXml = ZipPackage::read(path, QStringLiteral("xl/styles.xml"));
    ASSERT_TRUE(sheetXml && stylesXml);
    pugi::xml_document sheetDoc, styles;
    ASSERT_TRUE(sheetDoc.load_buffer(sheetXml->constData(), size_t(sheetXml->size())));
    ASSERT_TRUE(styles.load_buffer(stylesXml->constData(), size_t(stylesXml->size())));
    const auto bold = [&](const char* address) {
        const pugi::xml_node cell =
            sheetDoc.select_node((std::string("//c[@r='") + address + "']").c_str()).node();
        const int xf = cell.attribute("s").as_int();
        pugi::xml_node format = styles.child("styleSheet").child("cellXfs").first_child();
        for (int i = 0; i < xf; ++i)
            format = format.next_sibling();
        pugi::xml_node font = styles.child("styleSheet").child("fonts").first_child();
        for (int i = 0; i < format.attribute("fontId").as_int(); ++i)
            font = font.next_sibling();
        return bool(font.child("b"));
    };
    EXPECT_FALSE(bold("A1"));
    EXPECT_TRUE(bold("B2"));
    EXPECT_TRUE(bold("C2"));
}

TEST(NewWorkbookTest, UnwritableFileOrBadSheetNameIsReported) {
    QTemporaryDir dir;
    NewWorkbook book;
    book.setText(u"A1", QStringLiteral("x"));
    EXPECT_FALSE(book.save(dir.filePath(QStringLiteral("ない/フォルダ.xlsx"))));
    EXPECT_FALSE(book.errorString().isEmpty());

    NewWorkbook badName(QStringLiteral("名前[不正]"));
    EXPECT_FALSE(badName.save(dir.filePath(QStringLiteral("x.xlsx"))));
    EXPECT_TRUE(badName.errorString().contains(QStringLiteral("名前[不正]")));
}

} // namespace
} // namespace kvx
