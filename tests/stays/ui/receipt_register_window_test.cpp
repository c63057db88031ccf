// The 領収書発行控え window on a real database: the search fields combined and refused when
// unreadable, voided and re-issued receipts told apart, the stamped copy shown for printing
// (a voided one stamped 無効 with the receipt that replaced it), and the list as CSV.
#include "grid/grid.h"
#include "stays/receipt_issue.h"
#include "stays/receipt_list.h"
#include "stays/receipt_register_window.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class ReceiptRegisterWindowTest : public ::testing::Test {
protected:
    // The previous application folder is saved before it is repointed at the test database folder.
    // That puts the receipt archive there, and the destructor restores the old folder.
    ReceiptRegisterWindowTest() : previousFolder(appFolder()) {
        setAppFolder(db.dir().path());
        QDir().mkpath(ReceiptArchiveFolder());
        // A one-page receipt PDF, as the archive keeps it.
        const QString pdf = QDir(ReceiptArchiveFolder()).filePath(QStringLiteral("r1.pdf"));
        {
            // The writer and painter live in their own block so the PDF is finished before
            // FileSha256 hashes it below.
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 100), QStringLiteral("receipt"));
        }
        const struct {
            int serial;
            const char* issued;
            const char* addressee;
            int total;
            const char* extra;
        } rows[] = {
            {1, "2026/12/10 10:00:00", "山田太郎", 33000, "NULL, #2026/12/11 09:00:00#"},
            {2, "2026/12/11 09:30:00", "ヤマダ商事", 33000, "1, NULL"},
            {3, "2026/12/12 18:00:00", "佐藤花子", 5400, "NULL, NULL"},
        };
        for (const auto& r : rows) {
            db.exec(QStringLiteral("INSERT INTO T_KVX_RECEIPT (SERIALNO, ISSUED, ID, CKIDATE, "
                                   "CKODATE, RYOSYUNO, ADDRESSEE, TOTAL, PDFNAME, PDFSHA256, "
                                   "REPLACES, VOIDED) VALUES (%1, #%2#, '000001', #2026/12/09#, "
                                   "#2026/12/11#, 1, '%3', %4, 'r1.pdf', '%5', %6)")
                        .arg(r.serial)
                        .arg(QLatin1String(r.issued), QString::fromUtf8(r.addressee))
                        .arg(r.total)
                        .arg(FileSha256(pdf), QLatin1String(r.extra)));
        }
        window = std::make_unique<ReceiptRegisterWindow>();
        window->show();
        EXPECT_TRUE(test::waitForActive(*window));
    }
    ~ReceiptRegisterWindowTest() override { setAppFolder(previousFolder); }
    // Texts go into the fields in order: issue date from, issue date to, amount from, amount to,
    // addressee. Fields after the given texts keep their contents.
    void fill(std::initializer_list<const char*> texts) {
        int i = 0;
        for (const char* text : texts)
            window->field(i++)->setText(QString::fromUtf8(text));
    }
    // Each row is shown as its column 1 number and its column 9 status, from row 1 to MaxRows.
    QStringList shown() {
        QStringList rows;
        for (int row = 1; row <= window->list()->MaxRows(); ++row)
            rows << window->list()->GetText(1, row) + u' ' + window->list()->GetText(9, row);
        return rows;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    QString previousFolder;
    std::unique_ptr<ReceiptRegisterWindow> window;
};

TEST_F(ReceiptRegisterWindowTest, FieldsCombineAndBadOnesAreTold) {
    const struct {
        std::initializer_list<const char*> fields;
        QStringList rows;
        const char16_t* message;
    } cases[] = {
        {{"", "", "", "", ""},
         {u"No.000001 無効 2026/12/11 09:00"_qs, u"No.000002 再発行（No.000001）"_qs,
          u"No.000003 発行済"_qs},
         nullptr},
        {{"", "", "", "", "やまだ"}, {u"No.000002 再発行（No.000001）"_qs}, nullptr},
        {{"", "", "", "", "山田"}, {u"No.000001 無効 2026/12/11 09:00"_qs}, nullptr},
        {{"", "", "30000", "40,000円", "ﾔﾏﾀﾞ"}, {u"No.000002 再発行（No.000001）"_qs}, nullptr},
        {{"2026/12/11", "2026/12/12", "", "10000", ""}, {u"No.000003 発行済"_qs}, nullptr},
        {{"2026/12/13", "", "", "", ""}, {}, u"該当する領収書がありません。"},
        {{"2026/02/30", "", "", "", ""}, {}, u"発行日の指定が不正です。"},
        {{"2026/12/12", "2026/12/01", "", "", ""},
         {},
         u"発行日の開始日に終了日よりも後の日付が設定されました。"},
        {{"", "", "abc", "", ""}, {}, u"金額の指定が不正です。"},
        {{"", "", "50000", "100", ""}, {}, u"金額の下限に上限よりも大きい値が設定されました。"},
    };
    for (const auto& c : cases) {
        messages.clear();
        // Rows are cleared first, so a refused search is seen to list nothing.
        window->list()->setMaxRows(0);
        fill(c.fields);
        window->field(0)->setFocus();
        // The first Return only moves focus to the second date. The search runs on the second
        // Return.
        test::press(Qt::Key_Return); // from the first date on to the second, not searching
        EXPECT_EQ(QApplication::focusWidget(), window->field(1));
        EXPECT_EQ(window->list()->MaxRows(), 0);
        test::press(Qt::Key_Return);
        EXPECT_EQ(shown(), c.rows);
        EXPECT_EQ(messages.texts(),
                  c.message ? QStringList{QString::fromUtf16(c.message)} : QStringList());
    }
}

TEST_F(ReceiptRegisterWindowTest, TheCopyIsStampedAndTheListGoesToCsv) {
    QStringList previews;
    // Every modal dialog has its title recorded and is rejected, so the print preview closes
    // without printing.
    test::ModalScript script([&](QDialog& dialog) {
        previews << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(window->search());
    // Column 1 of row 3 is No.000003, a receipt that is neither voided nor re-issued.
    window->list()->setActiveCell(1, 3);
    test::press(Qt::Key_F5);
    EXPECT_EQ(previews, QStringList{u"印刷プレビュー"_qs})
        << messages.texts().join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(window->lastCopy()));
    EXPECT_TRUE(QFileInfo(window->lastCopy()).fileName().startsWith(u"控え_No.000003_"_qs));
    QPdfDocument copy;
    ASSERT_EQ(copy.load(window->lastCopy()), QPdfDocument::Error::None);
    EXPECT_EQ(copy.pageCount(), 1);
    const auto stamp = [](const QString& path) {
        QPdfDocument document;
        EXPECT_EQ(document.load(path), QPdfDocument::Error::None);
        // Spaces and line breaks are removed because the text taken from a PDF can split a stamp
        // across them.
        return document.getAllText(0).text().remove(u' ').remove(u'\n');
    };
    EXPECT_TRUE(stamp(window->lastCopy()).contains(u"控え（再印刷）"_qs));
    EXPECT_FALSE(stamp(window->lastCopy()).contains(u"無効"_qs));
    // A voided receipt's copy says so, with the receipt issued in its place.
    window->list()->setActiveCell(1, 1);
    test::press(Qt::Key_F5);
    EXPECT_TRUE(stamp(window->lastCopy()).contains(u"無効（No.000002で再発行）"_qs))
        << stamp(window->lastCopy()).toStdString();
    EXPECT_TRUE(stamp(window->lastCopy()).contains(u"控え（再印刷）"_qs));
    // The second preview is dropped, so the count below shows that a changed PDF opens no third
    // preview.
    previews.removeLast();

    test::press(Qt::Key_F6);
    QFile csv(window->lastCsv());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    EXPECT_TRUE(lines.first().startsWith("\xEF\xBB\xBF\"通し番号\""));
    // Splitting at '\n' after a final newline leaves one empty element: 1 header + 3 receipts + 1
    // = 5.
    EXPECT_EQ(lines.size(), 5); // the header, three receipts, the end of the last line

    // A kept PDF changed since it was issued is told, not shown.
    QFile pdf(QDir(ReceiptArchiveFolder()).filePath(u"r1.pdf"_qs));
    ASSERT_TRUE(pdf.open(QIODevice::Append));
    // One appended byte makes the file's SHA-256 differ from the hash stored when the receipt was
    // issued.
    pdf.write("x");
    pdf.close();
    messages.clear();
    test::press(Qt::Key_F5);
    EXPECT_EQ(previews.size(), 1);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(u"PDFが発行時と異なります"_qs));
}

} // namespace
} // namespace kvx
