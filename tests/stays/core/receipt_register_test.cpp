// The register of issued receipts on a real database: serial numbers without gaps when an
// issue is rolled back, the searches a clerk combines, PDFs left by a killed run set aside,
// and a changed PDF found by the check.
#include "stays/receipt_issue.h"
#include "stays/receipt_list.h"
#include "stays/receipt_register.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"
#include "zulcom/save_transaction.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// Each test runs on its own test database with scripted messages, and the app folder points at
// that database's directory so the receipt archive is made inside it; the destructor puts the
// earlier folder back.
class Register : public ::testing::Test {
protected:
    // previousFolder is read from appFolder() in the initializer list, before the body moves the
    // folder, so it holds the value to restore.
    Register() : previousFolder(appFolder()) { setAppFolder(db.dir().path()); }
    ~Register() override { setAppFolder(previousFolder); }
    // Writes a register row straight into the table without reserving a serial, so the counter
    // does not move; every row belongs to stay 000001 (12/01 to 12/02), receipt number 1, and
    // keeps an empty hash unless one is given. A failing ASSERT only leaves this helper, and the
    // test goes on.
    void row(int serial, const char* issued, const char* addressee, int total,
             const char* pdf = "x.pdf", const QString& sha256 = {}) {
        // Each arg call fills the lowest markers left: %1 the serial, %2 and %3 the issue time and
        // addressee, %4 the total, %5 and %6 the PDF name and hash.
        ASSERT_TRUE(db.exec(
            QStringLiteral("INSERT INTO T_KVX_RECEIPT (SERIALNO, ISSUED, ID, CKIDATE, CKODATE, "
                           "RYOSYUNO, ADDRESSEE, TOTAL, PDFNAME, PDFSHA256) VALUES (%1, #%2#, "
                           "'000001', #2026/12/01#, #2026/12/02#, 1, '%3', %4, '%5', '%6')")
                .arg(serial)
                .arg(QLatin1String(issued), QString::fromUtf8(addressee))
                .arg(total)
                .arg(QLatin1String(pdf), sha256)));
    }

    test::TestDatabase db;
    // Collects the messages shown, for the tests that compare them.
    test::ScriptedMessages messages;
    QString previousFolder;
};

TEST_F(Register, SerialsOfARolledBackIssueAreGivenAgain) {
    {
        // The inner scope ends this transaction before the next one begins.
        SaveTransaction transaction;
        ASSERT_TRUE(transaction.begin());
        // The reservation returns the first serial of the block it takes: two asked for from an
        // empty register gives 1.
        EXPECT_EQ(ReserveReceiptSerials(transaction, 2), 1);
        transaction.rollback(); // the issue failed: no receipt was given those numbers
    }
    SaveTransaction transaction;
    ASSERT_TRUE(transaction.begin());
    // After the rollback the block starts at 1 again; three taken are 1 to 3, so the next single
    // one is 4.
    EXPECT_EQ(ReserveReceiptSerials(transaction, 3), 1);
    EXPECT_EQ(ReserveReceiptSerials(transaction, 1), 4);
    ASSERT_TRUE(transaction.commit());
    // A counter row taken out behind kvx's back (its guard dropped, as the sqlite3 shell can)
    // starts after the highest serial registered.
    row(9, "2026/12/01 10:00:00", "山田", 1000);
    // While the delete guard stands, the counter row cannot be taken out.
    ASSERT_FALSE(db.exec(QStringLiteral("DELETE FROM T_KVX_RECEIPTNO")));
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TRIGGER kvx_guard_counter_del")));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM T_KVX_RECEIPTNO")));
    SaveTransaction next;
    ASSERT_TRUE(next.begin());
    // With no counter row, reservation follows the highest registered serial, 9, and gives 10.
    EXPECT_EQ(ReserveReceiptSerials(next, 1), 10);
    // The serial text is zero-padded to six digits.
    EXPECT_EQ(ReceiptSerialText(10), QStringLiteral("No.000010"));
    ASSERT_TRUE(next.commit());
    // A counter behind the register would give a serial twice: refused and told.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TRIGGER kvx_guard_counter_upd")));
    // With the update guard gone the counter is set back to 3, below the serial 10 registered
    // next.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE T_KVX_RECEIPTNO SET LASTNO = 3")));
    row(10, "2026/12/01 11:00:00", "佐藤", 1000);
    // Earlier messages are dropped so only the refusal is compared.
    messages.clear();
    SaveTransaction behind;
    ASSERT_TRUE(behind.begin());
    // An empty optional: no serial is given.
    EXPECT_FALSE(ReserveReceiptSerials(behind, 1));
    EXPECT_EQ(messages.texts(), QStringList{CounterBehindMessage(3, 10)});
    // The refused reservation leaves the counter at 3 rather than moving it.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT LASTNO FROM T_KVX_RECEIPTNO")),
              QStringList{QStringLiteral("3")});
}

TEST_F(Register, SearchesCombineDateAmountAndName) {
    row(1, "2026/12/01 09:00:00", "山田太郎", 12000);
    row(2, "2026/12/01 23:59:00", "ﾔﾏﾀﾞ商事", 54000);
    row(3, "2026/12/02 08:00:00", "やまだ花子", 800);
    row(4, "2026/12/05 12:00:00", "佐藤一郎", 54000);
    // Unset search fields are empty optionals, so the amounts are wrapped.
    const auto yen = [](qint64 v) { return std::optional(Currency::fromYen(v)); };
    // The search fields are from date, to date, least amount, most amount and addressee. Lists are
    // compared in order, so results come in ascending serial. The to-date takes the whole day:
    // 12/01 to 12/01 keeps the 23:59 receipt. Amount bounds are inclusive: 12,000 to 54,000 keeps
    // 1, 2 and 4. "ヤマダ" finds the half-width katakana and the hiragana names but not the kanji
    // one; the combined case drops serial 3 for its 800 total under 1,000.
    const struct {
        ReceiptSearch search;
        QList<qint64> serials;
    } cases[] = {
        {{}, {1, 2, 3, 4}},
        {{QDate(2026, 12, 1), QDate(2026, 12, 1), {}, {}, {}}, {1, 2}},
        {{QDate(2026, 12, 2), {}, {}, {}, {}}, {3, 4}},
        {{{}, {}, yen(12000), yen(54000), {}}, {1, 2, 4}},
        {{{}, {}, {}, yen(12000), {}}, {1, 3}},
        // Kana kind and width set aside.
        {{{}, {}, {}, {}, QStringLiteral("ヤマダ")}, {2, 3}},
        {{{}, {}, {}, {}, QStringLiteral("山田")}, {1}},
        {{QDate(2026, 12, 1), QDate(2026, 12, 3), yen(1000), {}, QStringLiteral("やまだ")}, {2}},
        {{QDate(2026, 12, 6), {}, {}, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        // An empty optional would mean the search itself failed.
        const std::optional<QList<RegisteredReceipt>> found = FindReceipts(c.search);
        ASSERT_TRUE(found);
        QList<qint64> serials;
        for (const RegisteredReceipt& r : *found)
            serials << r.serial;
        // The addressee labels which case failed.
        EXPECT_EQ(serials, c.serials) << c.search.addressee.toStdString();
    }
    // The payment closes each line: as the receipt shows it, empty where none was kept.
    ASSERT_TRUE(
        db.exec(QStringLiteral("INSERT INTO T_KVX_PAYMENT VALUES (1, 1, 2, 'カード', 2000)")));
    ASSERT_TRUE(
        db.exec(QStringLiteral("INSERT INTO T_KVX_PAYMENT VALUES (1, 2, 1, '現金', 10000)")));
    // Serial 9 has no register row and is not asked for, so this payment must not show.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO T_KVX_PAYMENT VALUES (9, 1, 1, '現金', 5)")));
    // Only serials 1 and 2 go to the list.
    const QList<RegisteredReceipt> first = FindReceipts({}).value().mid(0, 2);
    const std::optional<QHash<qint64, PaymentChoice>> payments = ReceiptListPayments(first);
    ASSERT_TRUE(payments);
    // Payments are keyed by serial; serial 2 has none and is absent rather than present and empty.
    EXPECT_EQ(payments->keys(), QList<qint64>{1});
    const QByteArray csv = ReceiptListCsv(first, *payments);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF\"通し番号\",\"発行日時\""));
    EXPECT_TRUE(csv.contains("\"No.000001\",\"2026/12/01 09:00:00\",\"山田太郎\"")) << csv.data();
    // Lines end in CRLF; splitting on the newline gives the header, two rows and an empty piece
    // after the last one, four in all.
    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_EQ(lines.size(), 4) << csv.data();
    EXPECT_TRUE(lines[0].endsWith(",\"PDF\",\"支払方法\"\r"));
    // Payment parts come in their order, amounts with thousands separators, joined by ／.
    EXPECT_TRUE(lines[1].endsWith(",\"カード 2,000／現金 10,000\"\r")) << lines[1].data();
    // The PDF name stands just before the payment column, which is empty for serial 2.
    EXPECT_TRUE(lines[2].endsWith(",\"x.pdf\",\"\"\r")) << lines[2].data();
}

TEST_F(Register, TheCsvKeepsAFormulaInTheAddresseeAsTextAndTheTotalAsANumber) {
    row(1, "2026/12/01 09:00:00", "=HYPERLINK(\"http://x\",\"y\")", -500);
    // No payments are passed, so the payment column is empty.
    const QByteArray csv = ReceiptListCsv(FindReceipts({}).value(), {});
    // The addressee gains a leading apostrophe and its quotes are doubled, so a spreadsheet opens
    // it as text.
    EXPECT_TRUE(csv.contains(",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",")) << csv.data();
    // The total is written without an apostrophe even though it starts with a minus sign.
    EXPECT_TRUE(csv.contains(",\"-500\",")) << csv.data();
}

TEST_F(Register, PdfsWithoutARegisterRowAreSetAsideAndChangedOnesFound) {
    const QDir archive(ReceiptArchiveFolder());
    ASSERT_TRUE(QDir().mkpath(archive.path()));
    // Writes a PDF and moves its modification time back; the file is reopened because setting the
    // time needs it open.
    const auto write = [&](const QString& name, const QByteArray& bytes, int minutesAgo) {
        QFile file(archive.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QDateTime when = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // Both of these are an hour old, old enough to be set aside if no row names them.
    write(QStringLiteral("issued.pdf"), "%PDF issued", 60);
    write(QStringLiteral("killed.pdf"), "%PDF killed", 60);
    // Written now, like the file of a run still issuing; it stays in place below.
    write(QStringLiteral("being-issued.pdf"), "%PDF now", 0);
    // Serial 1 names issued.pdf with the hash of the bytes just written.
    row(1, "2026/12/01 09:00:00", "山田", 1000, "issued.pdf",
        FileSha256(archive.filePath(QStringLiteral("issued.pdf"))));
    // While a serial is missing from the register, a PDF no row names may be the receipt of
    // the row taken out: nothing is set aside.
    row(3, "2026/12/01 10:00:00", "佐藤", 1000, "issued.pdf");
    // Serials 1 and 3 are registered but 2 is not.
    EXPECT_EQ(SetAsideUnissuedReceipts(), 0);
    EXPECT_TRUE(QFile::exists(archive.filePath(QStringLiteral("killed.pdf"))));
    row(2, "2026/12/01 09:30:00", "鈴木", 1000, "issued.pdf");
    // Once serial 2 fills the gap, the one old PDF no row names, killed.pdf, is set aside;
    // being-issued.pdf is recent and stays.
    EXPECT_EQ(SetAsideUnissuedReceipts(), 1);
    EXPECT_EQ(archive.entryList({QStringLiteral("*.pdf")}, QDir::Files),
              QStringList({QStringLiteral("being-issued.pdf"), QStringLiteral("issued.pdf")}));
    // It is moved into the unissued subfolder.
    EXPECT_TRUE(QFile::exists(archive.filePath(QStringLiteral("unissued/killed.pdf"))));

    // The first result is serial 1, the only row with a hash.
    const RegisteredReceipt issued = FindReceipts({}).value().first();
    // An empty text means the file matches the recorded hash.
    EXPECT_EQ(ReceiptPdfProblem(issued), QString());
    write(QStringLiteral("issued.pdf"), "%PDF changed", 60);
    EXPECT_TRUE(ReceiptPdfProblem(issued).startsWith(QStringLiteral("PDFが発行時と異なります")));
    QFile::remove(archive.filePath(QStringLiteral("issued.pdf")));
    // A missing file gives its own message rather than the changed one.
    EXPECT_TRUE(ReceiptPdfProblem(issued).startsWith(QStringLiteral("PDFがありません")));
}

} // namespace
} // namespace kvx
