// Templates damaged on purpose: each is refused with a message saying what is wrong, or
// filled with its damage left alone, and never changed; sizes the archive claims are not
// believed.
#include "spreadsheet/workbook.h"
#include "spreadsheet/zip_package.h"
#include "support/zip_forge.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// This is the shipped template. Every case either forges a new package from its entries or
// truncates its bytes.
const QString kTemplate = QStringLiteral(KVX_TEMPLATE_DIR "/日次売上集計表.xlsx");

// The result is empty when the file cannot be opened, so a before-and-after comparison of a
// missing file still holds.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entries of the template with one of them changed (or dropped when `change` gives
// false).
QList<test::ForgedEntry> changed(const QString& part,
                                 const std::function<bool(test::ForgedEntry&)>& change) {
    // Entries keep their order. Only the entry named `part` is passed to `change`, and it edits
    // that entry in place before the entry is appended.
    QList<test::ForgedEntry> entries;
    for (test::ForgedEntry& e : test::entriesOf(kTemplate)) {
        if (e.name != part || change(e))
            entries.append(e);
    }
    return entries;
}

QString sheetPart() {
    // This takes the first entry named like a worksheet. It returns empty when there is none or
    // when the package cannot be listed; the tests assert against that.
    for (const QString& name : ZipPackage::entryNames(kTemplate).value_or(QStringList())) {
        if (name.startsWith(u"xl/worksheets/sheet") && name.endsWith(u".xml"))
            return name;
    }
    return {};
}

// A worksheet whose cell A4 holds an inline string nested `depth` elements deep.
QByteArray deepSheet(int depth) {
    // With depth 2 the inline string becomes <r><r></r></r>. A depth of a million tests how deep
    // the reader will nest.
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData><row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is>" +
           QByteArray("<r>").repeated(depth) + QByteArray("</r>").repeated(depth) +
           "</is></c></row></sheetData></worksheet>";
}

// Each test gets its own temporary folder. write truncates, so every case replaces the previous
// case's file under the template's name.
class DamagedTemplate : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString path = folder.filePath(QStringLiteral("日次売上集計表.xlsx"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(DamagedTemplate, IsRefusedWithWhatIsWrongAndLeftAsItWas) {
    const QString sheet = sheetPart();
    ASSERT_FALSE(sheet.isEmpty());
    // The bomb is 1024 bytes larger than the largest entry allowed, yet, being spaces, it deflates
    // to very little.
    const qint64 limit = ZipPackage::kLargestEntry;
    // Text that deflates to almost nothing: a zip bomb once past the limit.
    const QByteArray bomb =
        "<worksheet><sheetData/>" + QByteArray(limit + 1024, ' ') + "</worksheet>";
    struct Case {
        const char* what;
        std::function<QByteArray()> bytes;
        // This is a fragment that the error text must contain, not the whole message.
        const char* told;
    };
    const QList<Case> cases = {
        {"a sheet claiming 2^60 bytes",
         [&] {
             return test::forgeZip(changed(sheet, [](test::ForgedEntry& e) {
                 // Only the size in the archive's records is forged, to 2^60. The data stays as it
                 // was, so the claim alone must cause the refusal.
                 e.claimedSize = quint64(1) << 60;
                 return true;
             }));
         },
         "が大きすぎます（上限16MiB）"},
        {"a zip bomb past the limit, claimed as it is",
         [&] {
             return test::forgeZip(changed(sheet, [&](test::ForgedEntry& e) {
                 e.data = bomb;
                 e.deflate = true;
                 return true;
             }));
         },
         "が大きすぎます"},
        {"a zip bomb past the limit, claimed small",
         [&] {
             return test::forgeZip(changed(sheet, [&](test::ForgedEntry& e) {
                 e.data = bomb;
                 e.deflate = true;
                 // The claim of 1000 bytes is below the limit, so the oversize shows only while
                 // inflating. The message then names the part.
                 e.claimedSize = 1000;
                 return true;
             }));
         },
         "ファイル内の「xl/worksheets/sheet"},
        {"a truncated zip",
         [&] { return fileBytes(kTemplate).left(fileBytes(kTemplate).size() / 2); },
         "zip形式のファイルとして開けません"},
        {"not a zip at all", [] { return QByteArray("PK\x03\x04 nothing more"); },
         "zip形式のファイルとして開けません"},
        {"no sheet part",
         [&] { return test::forgeZip(changed(sheet, [](test::ForgedEntry&) { return false; })); },
         "帳票のシートを読み込めませんでした。"},
        {"no workbook part",
         [&] {
             return test::forgeZip(changed(QStringLiteral("xl/workbook.xml"),
                                           [](test::ForgedEntry&) { return false; }));
         },
         "「xl/workbook.xml」がありません。"},
        {"malformed workbook XML",
         [&] {
             return test::forgeZip(
                 changed(QStringLiteral("xl/workbook.xml"), [](test::ForgedEntry& e) {
                     e.data.chop(e.data.size() / 2);
                     return true;
                 }));
         },
         "「xl/workbook.xml」が帳票の部品として読めません。"},
        {"malformed styles",
         [&] {
             return test::forgeZip(
                 changed(QStringLiteral("xl/styles.xml"), [](test::ForgedEntry& e) {
                     e.data = "<styleSheet><cellXfs>";
                     return true;
                 }));
         },
         "「xl/styles.xml」が帳票の部品として読めません。"},
        {"a sheet that is not a worksheet",
         [&] {
             return test::forgeZip(changed(sheet, [](test::ForgedEntry& e) {
                 e.data = "<chartsheet/>";
                 return true;
             }));
         },
         "帳票のシートを読み込めませんでした。"},
        {"a cell nested a million deep",
         [&] {
             return test::forgeZip(changed(sheet, [](test::ForgedEntry& e) {
                 e.data = deepSheet(1000000);
                 return true;
             }));
         },
         "帳票のシートを読み込めませんでした。"},
        {"more entries than any workbook has",
         [&] {
             QList<test::ForgedEntry> entries = test::entriesOf(kTemplate);
             // The loop is inclusive, so it adds kMostEntries + 1 empty entries on top of the
             // template's own. That puts the total past the limit whatever the template holds.
             for (qint64 i = 0; i <= ZipPackage::kMostEntries; ++i)
                 entries.append({QStringLiteral("x/%1").arg(i), {}, false, {}});
             return test::forgeZip(entries);
         },
         "部品が多すぎます（上限100000個）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(c.bytes());
        const QByteArray before = fileBytes(path);
        Workbook book;
        const bool opened = book.open(path);
        // The && chain stops at the first step that fails. The case passes whichever of open,
        // activeSheet, setText or save refuses.
        EXPECT_FALSE(opened && book.activeSheet() &&
                     book.activeSheet()->setText(u"A4", QStringLiteral("x")) && book.save());
        EXPECT_TRUE(book.errorString().contains(QString::fromUtf8(c.told)))
            << book.errorString().toStdString();
        // Every refusal, whatever its cause, starts with the same prefix.
        EXPECT_TRUE(book.errorString().startsWith(QStringLiteral("帳票の")))
            << book.errorString().toStdString();
        EXPECT_EQ(fileBytes(path), before) << "the template is never changed";
    }
}

TEST_F(DamagedTemplate, CellsAndIdsBeyondTheLimitsAreLeftAloneWhileTheRestIsFilled) {
    const QString sheet = sheetPart();
    ASSERT_FALSE(sheet.isEmpty());
    // Row 0, the column one past XFD, the row one past 1048576, and a shared-string index far
    // beyond any table are all out of bounds.
    QList<test::ForgedEntry> entries = changed(sheet, [](test::ForgedEntry& e) {
        // Cells no sheet can have, in a row no sheet can have.
        const QByteArray bad = "<row r=\"0\"><c r=\"A0\"><v>1</v></c><c r=\"XFE1048577\"><v>2</v>"
                               "</c><c r=\"A99999999999999999999\" t=\"s\"><v>99999999999</v>"
                               "</c></row>";
        // The template's sheet may hold an empty or a filled sheetData, so the bad row is spliced
        // into whichever form is there.
        if (e.data.contains("<sheetData/>"))
            e.data.replace("<sheetData/>", "<sheetData>" + bad + "</sheetData>");
        else
            e.data.replace("<sheetData>", "<sheetData>" + bad);
        return true;
    });
    for (test::ForgedEntry& e : entries) {
        if (e.name == u"xl/workbook.xml") {
            // The largest sheet id there is, and a defined name on a cell beyond the sheet.
            e.data.replace("sheetId=\"1\"", "sheetId=\"2147483647\"");
            e.data.replace("</workbook>",
                           "<definedNames><definedName name=\"FAR\">'Sheet1'!$XFE$1048577"
                           "</definedName></definedNames></workbook>");
        }
    }
    const QString path = write(test::forgeZip(entries));
    const QByteArray before = fileBytes(path);
    Workbook book;
    ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
    Worksheet* page = book.activeSheet();
    ASSERT_TRUE(page) << book.errorString().toStdString();
    // A name pointing outside the sheet resolves to no cell instead of failing the open.
    EXPECT_TRUE(book.definedNameCell(QStringLiteral("FAR")).isEmpty());
    EXPECT_TRUE(page->setText(u"A4", QStringLiteral("宿泊")));
    EXPECT_TRUE(page->setDate(u"D2", QDate(2026, 12, 13)));
    EXPECT_FALSE(page->setText(u"XFE1048577", QStringLiteral("x")));
    // The copy needs a sheet id next to one already at the largest int.
    Worksheet* copy = book.appendSheetCopy(page->name());
    ASSERT_TRUE(copy) << book.errorString().toStdString();
    EXPECT_TRUE(copy->setText(u"A4", QStringLiteral("写し")));
    ASSERT_TRUE(book.save()) << book.errorString().toStdString();
    EXPECT_EQ(page->cell(u"A4").text, QStringLiteral("宿泊"));
    EXPECT_EQ(page->cell(u"D2").date(), QDate(2026, 12, 13));
    // Even after a successful save, the opened file keeps the bytes it had.
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
} // namespace kvx
