// Receipts from the stay window with LibreOffice: F8 on a stay with two receipt numbers
// offers both, prints them in one run, keeps the PDF, the lines leave the grids and the stay's
// KINGAKU grows; F7 brings them back. The dialog asks how it was paid, by keys. And kvxctl
// print statement shows the same cells.
#include "data/database_file.h"
#include "grid/grid.h"
#include "stays/charge_line_grid.h"
#include "stays/receipt_dialog.h"
#include "stays/receipt_issue.h"
#include "stays/receipt_register.h"
#include "stays/stay_window.h"
#include "support/key_input.h"
#include "support/kvxctl_runner.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using LG = ChargeLineGrid;

// The guest ID used by every row the fixture inserts, by the stay key, and by the kvxctl calls.
const QString kGuest = QStringLiteral("000001");
// The one stay of the fixture, opened on its middle day.
const StayKey kStay{kGuest, QDate(2026, 12, 11), QDate(2026, 12, 13)};
// The working date lies strictly between check-in (11th) and check-out (13th), so the window
// treats the stay as current.
const QDate kWorkDate(2026, 12, 12);

// Space as the keyboard gives it, with its text: a list chooses its current entry with it.
void space() {
    // The key goes to whatever widget has focus, as a real keystroke would; tests must wait for
    // the dialog to be active first, or the Space lands on the window behind it.
    test::sendKey(QApplication::focusWidget(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
}

class Receipts : public ::testing::Test {
protected:
    // The app folder is pointed at this test's database folder and restored in the destructor, so
    // PDFs written during the test are found by archived() and do not mix with other tests.
    Receipts() : previousFolder(appFolder()) {
        setAppFolder(db.dir().path());
        // Report templates come from KVX_APP_DIR; AStatementThatCannotBeProducedMarksNothing
        // replaces this path with a folder that has none.
        SystemSettings.REPORT_PATH = qEnvironmentVariable("KVX_APP_DIR");
        db.exec(QStringLiteral(
            "INSERT INTO T_KVX_USER (ID, NAME1, NAME2) VALUES ('000001', '山田', '太郎')"));
        // The stay's KINGAKU reads 0 until an issue; the company name inserted here is what the
        // printed receipt and the kvxctl cell A4 are checked for.
        db.exec(QStringLiteral(
            "INSERT INTO T_KVX_RIYOU VALUES ('000001','0',#2026/12/11#,2,#2026/12/13#,'',2,0,4,"
            "'',0,0,'',0,0,'','株式会社山田商事','','','',#2026/12/01#,#2026/12/01#)"));
        // With price 15,000 and quantity 2, receipt 1 totals 30,000 before tax, which prints as
        // 33,000 with 10 %.
        line(1, "1", "000001", 15000, 2, 1);
        line(2, "2", "000001", 700, 3, 2);
        line(3, "4", "000001", 5000, 1, 2);
    }
    // REPORT_PATH lives in the global SystemSettings, so it is cleared here; otherwise the next
    // test would inherit this test's template folder.
    ~Receipts() override {
        SystemSettings.REPORT_PATH.clear();
        setAppFolder(previousFolder);
    }
    // Inserts an open charge line: RYOSYUDT is NULL. Each .arg fills the lowest-numbered
    // placeholder left, so the call order must follow %1 to %6: kbn, line number, item, price,
    // quantity, receipt number.
    void line(int lno, const char* kbn, const char* item, int price, int qty, int receipt) {
        db.exec(QStringLiteral("INSERT INTO T_KVX_MEISAI VALUES "
                               "('000001',#2026/12/11#,#2026/12/13#,'%1',%2,'%3',%4,"
                               "%5,%6,NULL,#2026/12/01#,#2026/12/01#)")
                    .arg(QLatin1String(kbn))
                    .arg(lno)
                    .arg(QLatin1String(item))
                    .arg(price)
                    .arg(qty)
                    .arg(receipt));
    }
    // Lists only the PDF files directly in the archive folder; QDir::Files does not recurse, so
    // PDFs moved into the unissued subfolder are not counted.
    QStringList archived() const {
        return QDir(ReceiptArchiveFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }
    // What the issue wrote: the register, the payments and the open lines.
    QStringList issued() {
        // The three results are concatenated into one list, so a single before/after comparison
        // shows that no register row, payment or line marking was written. The last entry is the
        // count of open lines.
        return db.rows(QStringLiteral("SELECT SERIALNO, RYOSYUNO, TOTAL FROM T_KVX_RECEIPT")) +
               db.rows(
                   QStringLiteral("SELECT SERIALNO, SEQ, METHOD, NAME, AMOUNT FROM T_KVX_PAYMENT "
                                  "ORDER BY SERIALNO, SEQ")) +
               db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_MEISAI WHERE RYOSYUDT IS NULL"));
    }

    // The database is declared first, so it exists before the folder is saved and before either
    // script can run.
    test::TestDatabase db;
    // Collects each message the code shows, read back through texts() and shown(); answer() sets
    // the reply that the next confirmation gets.
    test::ScriptedMessages messages;
    QString previousFolder;
    // FR_PRRYOSYU answered as a clerk does, by keys where the focus is; one answer per
    // opening, in order.
    QList<std::function<void(ReceiptIssueDialog&)>> answers;
    // Any dialog other than the receipt dialog, or one opened with no queued answer, fails the
    // test and is rejected. Otherwise the first queued answer is run once the dialog is active,
    // and the dialog's result code is returned.
    test::ModalScript answerDialog{[this](QDialog& dialog) {
        auto* choice = qobject_cast<ReceiptIssueDialog*>(&dialog);
        if (!choice || answers.isEmpty()) {
            ADD_FAILURE() << "unexpected " << dialog.objectName().toStdString();
            return int(QDialog::Rejected);
        }
        // The answers type at the focus widget, so they must not start before the dialog has
        // focus.
        EXPECT_TRUE(test::waitForActive(dialog));
        // takeFirst consumes the answer, so a second opening in the same test needs its own queued
        // answer.
        answers.takeFirst()(*choice);
        // chosen is set only on accept, which lets a test tell Esc (nullopt) apart from an
        // accepted dialog.
        if (dialog.result() == QDialog::Accepted)
            chosen = choice->chosenNumbers();
        return dialog.result();
    }};
    // The numbers the last accepted FR_PRRYOSYU handed back; none while it was not accepted.
    std::optional<QList<int>> chosen;
};

// Issues both receipts through the mouse buttons, checks the archived PDF's pages and text, the
// marked lines and KINGAKU, then voids them with F7 and reissues them under new serials that name
// the ones they replace.
TEST_F(Receipts, F8PrintsBothNumbersInOneRunAndF7BringsTheLinesBack) {
    QStringList offered;
    test::ModalScript script([&](QDialog& dialog) {
        auto* choice = qobject_cast<ReceiptIssueDialog*>(&dialog);
        if (!choice)
            return int(QDialog::Rejected);
        // Records each entry the dialog offers, in list order.
        for (int i = 0; i < choice->list()->count(); ++i)
            offered << choice->list()->item(i)->text();
        // With nothing selected yet, execution must not be possible.
        EXPECT_FALSE(choice->executeButton()->isEnabled());
        choice->selectAllButton()->click();
        choice->executeButton()->click();
        if (dialog.result() == QDialog::Accepted)
            chosen = choice->chosenNumbers();
        return dialog.result();
    });
    // The printer setting decides whether the inn's copy is printed as well; the page count below
    // depends on it.
    db.exec(QStringLiteral("UPDATE T_KVX_ENV SET PRINTER = 0")); // each receipt and the inn's copy
    StayWindow window(kStay, RecordMode::Edit, kWorkDate);
    ASSERT_TRUE(test::waitForActive(window));
    // Before the issue, row 1 of the first line grid shows the line for receipt 1.
    EXPECT_EQ(window.lineGrid(0)->GetText(LG::ColItemName, 1), QStringLiteral("1泊2食（大人）"));
    // F8 opens the dialog modally, so by the time press returns, the script above has answered it
    // and the issue has run.
    test::press(Qt::Key_F8);
    EXPECT_EQ(offered, QStringList({QStringLiteral("領収書No.1"), QStringLiteral("領収書No.2")}));
    EXPECT_EQ(chosen, QList<int>({1, 2}));

    // One PDF holding both receipts and the inn's copies, named after the stay and numbers.
    const QStringList pdfs = archived();
    // The failure output shows the messages, which tell why no PDF was written.
    ASSERT_EQ(pdfs.size(), 1) << messages.texts().join(u'\n').toStdString();
    // Only the prefix (guest, check-in as yyyyMMdd, receipt numbers) is checked; the rest of the
    // name is not fixed.
    EXPECT_TRUE(pdfs.first().startsWith(QStringLiteral("000001_20261211_No1-2_")))
        << pdfs.first().toStdString();
    // The PDF's text is read with pdftotext, which must be on PATH. The "-" output writes to
    // stdout.
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QDir(ReceiptArchiveFolder()).filePath(pdfs.first()), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so four feeds mean four pages: two receipts and
    // two copies.
    EXPECT_EQ(printed.count(u'\f'), 4); // two receipts, each with the inn's copy
    EXPECT_EQ(printed.count(QStringLiteral("請求明細書兼領収書（控）")), 2);
    EXPECT_TRUE(printed.contains(QStringLiteral("株式会社山田商事")));
    EXPECT_TRUE(printed.contains(QStringLiteral("ご宿泊料（1泊2食・大人）")));
    EXPECT_TRUE(printed.contains(QStringLiteral("33,000")))
        << printed.toStdString(); // 30,000 + 10 %

    // All three lines, including those of receipt 2, are marked with a receipt date.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_MEISAI WHERE RYOSYUDT IS NULL")),
              QStringList({QStringLiteral("0")}));
    // KINGAKU goes from 0 to 32100 on issue and back to 0 after F7.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("32100")}));
    // Issued lines leave the grid of open lines, so row 1 is now empty.
    EXPECT_EQ(window.lineGrid(0)->GetText(LG::ColItemName, 1), QString());
    // The reissue key becomes usable only once something has been issued.
    EXPECT_TRUE(window.functionButton(StayWindow::kReissueKey)->isEnabled());
    // changed() is what tells the list window to reload when this window closes.
    EXPECT_TRUE(window.changed());

    // F7 first asks for confirmation; the queued Ok lets it proceed.
    messages.answer(MsgResult::Ok);
    test::press(Qt::Key_F7);
    EXPECT_TRUE(messages.texts().last().startsWith(
        QStringLiteral("利用明細データを領収書発行前の状態に戻します。")));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("0")}));
    EXPECT_EQ(window.lineGrid(0)->GetText(LG::ColItemName, 1), QStringLiteral("1泊2食（大人）"));
    EXPECT_FALSE(window.functionButton(StayWindow::kReissueKey)->isEnabled());

    // The register: serials 1 and 2 issued, then voided by F7; F8 again gives 3 and 4, each
    // printed as issued again for the one it replaces.
    const QString register_ = QStringLiteral(
        "SELECT SERIALNO, RYOSYUNO, TOTAL, REPLACES, VOIDED IS NOT NULL FROM T_KVX_RECEIPT "
        "ORDER BY SERIALNO");
    // F7 keeps the register rows and sets VOIDED on both; receipt 2's TOTAL is negative (-2690).
    EXPECT_EQ(db.rows(register_), QStringList({QStringLiteral("1|1|33000|NULL|1"),
                                               QStringLiteral("2|2|-2690|NULL|1")}));
    // The second F8 is answered by the same local script, which again selects both numbers.
    test::press(Qt::Key_F8);
    // The new serials 3 and 4 carry the same receipt numbers and totals, and REPLACES points at 1
    // and 2.
    EXPECT_EQ(db.rows(register_),
              QStringList({QStringLiteral("1|1|33000|NULL|1"), QStringLiteral("2|2|-2690|NULL|1"),
                           QStringLiteral("3|1|33000|1|0"), QStringLiteral("4|2|-2690|2|0")}));
    const QStringList both = archived();
    ASSERT_EQ(both.size(), 2);
    // The new PDF is whichever name differs from the first, because entryList's order is not
    // relied on.
    const QString second = both.first() == pdfs.first() ? both.last() : both.first();
    // The finished QProcess is started again for the second file.
    text.start(QStringLiteral("pdftotext"),
               {QDir(ReceiptArchiveFolder()).filePath(second), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // Spaces are removed before matching because pdftotext may spread or split the printed words.
    const QString reissued = QString::fromUtf8(text.readAllStandardOutput()).remove(u' ');
    for (const char16_t* expected : {u"No.000003", u"No.000004", u"再発行（No.000001に代わるもの）",
                                     u"再発行（No.000002に代わるもの）"})
        EXPECT_TRUE(reissued.contains(QString::fromUtf16(expected)))
            << QString::fromUtf16(expected).toStdString() << "\n"
            << reissued.toStdString();
    // The first issue's text must carry no reissue mark, only its own serial.
    EXPECT_FALSE(printed.contains(QStringLiteral("再発行")));
    EXPECT_TRUE(QString(printed).remove(u' ').contains(QStringLiteral("No.000001")));
    // The kept PDFs are those registered, and kvxctl lists them.
    const test::CtlRun listed =
        test::runKvxctl(db.dir().path(), {QStringLiteral("receipts"), QStringLiteral("--verify")});
    EXPECT_EQ(listed.exitCode, 0) << listed.out.toStdString() << listed.err.toStdString();
}

// Three wrong split payments are refused, each with one exclamation message and nothing written;
// then a valid split issues receipt 1 with two payment rows.
TEST_F(Receipts, TheDialogTakesASplitPaymentByKeysAndRefusesOneThatDoesNotAddUp) {
    StayWindow window(kStay, RecordMode::Edit, kWorkDate);
    ASSERT_TRUE(test::waitForActive(window));
    // No.1 (and No.2 too) with Space, 2 クレジットカード, and 1 現金 for the amount typed.
    const auto split = [](bool both, const QString& cash) {
        // Each call builds one queued answer; the dialog must open with focus on the number list,
        // since Space is sent there first.
        return [both, cash](ReceiptIssueDialog& dialog) {
            EXPECT_EQ(QApplication::focusWidget(), dialog.list());
            space();
            if (both) {
                test::press(Qt::Key_Down);
                space();
            }
            test::press(Qt::Key_Tab);
            test::typeText(QStringLiteral("2"));
            test::press(Qt::Key_Tab);
            test::typeText(QStringLiteral("1"));
            test::press(Qt::Key_Tab);
            test::typeText(cash);
            test::press(Qt::Key_Return);
        };
    };
    // Two receipts split, more cash than the receipt's 33,000, a split without its amount:
    // each told once (the billing's own words), and nothing issued.
    const QStringList before = issued();
    // In order: both numbers selected with a split, which is refused with the fixed text; cash
    // 40,000 over the 33,000 total; and an empty cash amount.
    const struct {
        bool both;
        const char16_t* cash;
        const char16_t* told; // where the words matter here
    } refused[] = {{true, u"10000", u"分割払いは領収書1枚ずつ発行してください。"},
                   {false, u"40000", nullptr},
                   {false, u"", nullptr}};
    for (const auto& c : refused) {
        // Cleared per case so each refusal is counted alone.
        messages.clear();
        answers << split(c.both, QString::fromUtf16(c.cash));
        // After the previous dialog closed, F8 must reach the window, not a widget still losing
        // focus.
        ASSERT_TRUE(test::waitForActive(window));
        test::press(Qt::Key_F8);
        // Exactly one message per refusal; a second one would mean the failure was reported twice.
        ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(messages.shown().first().icon, MsgIcon::Exclamation);
        if (c.told) {
            EXPECT_EQ(messages.texts().first(), QString::fromUtf16(c.told));
        }
        // Nothing reached the register, the payments or the line marks, and no PDF was left
        // behind.
        EXPECT_EQ(issued(), before);
        EXPECT_TRUE(archived().isEmpty());
    }
    // The window goes on, and the next F8 issues No.1 paid in two.
    messages.clear();
    // Cash 10,000 of the 33,000 total leaves 23,000 for the card, which is entered first and gets
    // SEQ 1. Receipt 2's two lines stay open, hence the final "2".
    answers << split(false, QStringLiteral("10000"));
    ASSERT_TRUE(test::waitForActive(window));
    test::press(Qt::Key_F8);
    EXPECT_EQ(issued(), QStringList({QStringLiteral("1|1|33000"),
                                     QStringLiteral("1|1|2|クレジットカード|23000"),
                                     QStringLiteral("1|2|1|現金|10000"), QStringLiteral("2")}))
        << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(archived().size(), 1);
    EXPECT_EQ(chosen, QList<int>({1}));
}

// Adds a reduced-rate item to receipt 1 and checks the window's per-rate tax figures, a
// one-keystroke issue in cash, and the invoice details on the PDF.
TEST_F(Receipts, AQualifiedInvoiceShowsTheIssuerItsNumberAndTheTaxPerRate) {
    // With receipt 2 gone, the dialog has a single number to offer and comes with it already
    // chosen.
    db.exec(QStringLiteral("DELETE FROM T_KVX_MEISAI WHERE RYOSYUNO = 2"));
    // KEIGEN 1 in the item's tax row marks the item for the reduced rate, which prints with ※.
    db.exec(QStringLiteral("INSERT INTO T_KVX_KOMOKU VALUES "
                           "('000005','2','お土産菓子（持ち帰り）','お土産菓子',1080,0,"
                           "'*',1,1,1,1,1,1,1,1,1,1,1,1,5,#2026/12/01#,#2026/12/01#,0)"));
    db.exec(QStringLiteral("INSERT INTO T_KVX_KOMOKUZEI (ID, KBN, KEIGEN, CREDATE, UPDDATE) "
                           "VALUES ('000005','2',1,#2026/12/01#,#2026/12/01#)"));
    line(4, "2", "000005", 1080, 1, 1);
    // The inn's name and address rows are what the qualified invoice prints as its issuer.
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_HOTEL VALUES ('湯の宿　山水','123-4567','〇〇県〇〇市','湯元1-2',"
        "'0123-45-6789','','','',#2026/12/01#,#2026/12/01#)"));
    // The registration number printed as 登録番号 on the receipt.
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_INVOICE VALUES ('T1234567890123', 8, #2026/12/01#, #2026/12/01#)"));
    StayWindow window(kStay, RecordMode::Edit, kWorkDate);
    ASSERT_TRUE(test::waitForActive(window));
    // 30,000 at 10 %, 1,080 at 8 %; the total the window shows is the one the receipt prints.
    EXPECT_EQ(window.sumFigure(2)->text(), QStringLiteral("3,000"));
    EXPECT_EQ(window.sumFigure(3)->text(), QStringLiteral("86"));
    EXPECT_EQ(window.totalLabel()->text(), QStringLiteral("34,166"));
    // The one number comes chosen and 現金 with it: one keystroke issues.
    answers << [](ReceiptIssueDialog& dialog) {
        // Cash is preselected, so Return alone accepts.
        EXPECT_EQ(dialog.methodBox()->currentText(), QStringLiteral("1 現金"));
        test::press(Qt::Key_Return);
    };
    test::press(Qt::Key_F8);
    // One register row of 34,166, one cash payment for the whole total, and no open line left.
    EXPECT_EQ(issued(), QStringList({QStringLiteral("1|1|34166"),
                                     QStringLiteral("1|1|1|現金|34166"), QStringLiteral("0")}));
    // Back in the window, the issued receipt stands apart from what is still open.
    EXPECT_EQ(window.issuedCaption()->text(), QStringLiteral("発行済（1枚）"));
    // The issued total is shown on its own, while the open total drops to 0.
    EXPECT_EQ(window.issuedFigure(5)->text(), QStringLiteral("34,166"));
    EXPECT_EQ(window.totalLabel()->text(), QStringLiteral("0"));
    const QStringList pdfs = archived();
    ASSERT_EQ(pdfs.size(), 1) << messages.texts().join(u'\n').toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QDir(ReceiptArchiveFolder()).filePath(pdfs.first()), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // Spaces are removed so that terms like 消費税(10%) match however pdftotext spaces them.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).remove(u' ');
    for (const char16_t* expected :
         {u"湯の宿", u"登録番号T1234567890123", u"お土産菓子※", u"消費税(10%)", u"消費税(8%)",
          u"※は軽減税率対象", u"34,166", u"お支払方法", u"現金"})
        EXPECT_TRUE(printed.contains(QString::fromUtf16(expected)))
            << QString::fromUtf16(expected).toStdString();
    // Received today, whatever day the stay leaves.
    EXPECT_TRUE(printed.contains(QDate::currentDate().toString(u"yyyy年M月d日"_qs)))
        << printed.toStdString();
}

// Runs this binary again as a child that issues receipt 1 and is killed at a fault point.
// Afterwards the database must show no trace of the issue, and the left-over PDF must be moved
// aside on the next recovery call.
TEST_F(Receipts, AKillDuringTheIssueLeavesNoIssuedReceiptNorPartOfOne) {
    // This very program, run again to issue receipt 1 and killed once its PDF is archived, and
    // once its register row is written but not yet its figures and payment.
    for (const char* fault : {"receipt-archived", "receipt-row-written"}) {
        // Tags each failure with the fault point it came from.
        SCOPED_TRACE(fault);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // KVX_FAULT_AT names where the child's issue ends its process; KVX_ISSUE_FOLDER points it
        // at this test's database folder.
        environment.insert(QStringLiteral("KVX_FAULT_AT"), QString::fromLatin1(fault));
        environment.insert(QStringLiteral("KVX_ISSUE_FOLDER"), db.dir().path());
        child.setProcessEnvironment(environment);
        // Only the disabled child test runs, and only because of --gtest_also_run_disabled_tests.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=ReceiptIssueChild.*")});
        ASSERT_TRUE(child.waitForFinished(120000));
        // A crash exit shows the fault point ended the child; a normal exit would mean the issue
        // ran past it.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().data();
        // One PDF per pass: the previous pass's PDF was already moved into unissued by
        // SetAsideUnissuedReceipts.
        ASSERT_EQ(archived().size(), 1) << "the PDF was written";
        // None of the register, payment or per-receipt detail tables holds a row, so the partial
        // issue was not committed.
        for (const char* table : {"T_KVX_RECEIPT", "T_KVX_PAYMENT", "T_KVX_RECEIPTLINE",
                                  "T_KVX_RECEIPTBATH", "T_KVX_RECEIPTSYUKU"})
            EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)),
                      QStringList({QStringLiteral("0")}))
                << table;
        // All three lines stay open and KINGAKU stays 0.
        EXPECT_EQ(
            db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_MEISAI WHERE RYOSYUDT IS NULL")),
            QStringList({QStringLiteral("3")}));
        EXPECT_EQ(db.rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")),
                  QStringList({QStringLiteral("0")}));
        // The next open of the database, once it is clear no issue is still being committed.
        QFile pdf(QDir(ReceiptArchiveFolder()).filePath(archived().first()));
        ASSERT_TRUE(pdf.open(QIODevice::ReadWrite));
        ASSERT_TRUE(pdf.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                    QFileDevice::FileModificationTime));
        pdf.close();
        // Returns the number of PDFs set aside; the archive folder is then empty.
        EXPECT_EQ(SetAsideUnissuedReceipts(), 1);
        EXPECT_TRUE(archived().isEmpty());
    }
    // Both passes left their PDF in the unissued subfolder.
    EXPECT_EQ(QDir(ReceiptArchiveFolder() + QStringLiteral("/unissued"))
                  .entryList({QStringLiteral("*.pdf")}, QDir::Files)
                  .size(),
              2);
}

// The child of the kill test above; it runs only when that test starts it.
TEST(ReceiptIssueChild, DISABLED_IssuesReceiptOneOfTheStayInTheFolderGiven) {
    // Without the folder given by the parent, the child has nothing to work on, so it stops at
    // once.
    const QString folder = qEnvironmentVariable("KVX_ISSUE_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    // The child is its own process and opens its own connection to the parent's database file.
    G_DB = std::make_unique<ADODB001>();
    G_DB->PL_CONSTRXX(ConnectStringForFile(folder + QStringLiteral("/kvx.mde")));
    ASSERT_TRUE(G_DB->GF_ADOOPENX());
    // The same app folder as the parent, so the PDF lands in the folder the parent inspects.
    setAppFolder(folder);
    SystemSettings.REPORT_PATH = qEnvironmentVariable("KVX_APP_DIR");
    // Issues receipt 1 only; the fault point set in the environment should end the process inside
    // this call.
    IssueStayReceipts({kGuest, QDate(2026, 12, 11), QDate(2026, 12, 13)}, {1}, {});
    // Reached only if no fault point ended the process.
    ADD_FAILURE() << "the fault point should have ended this process";
}

// When the receipt cannot be produced, the clerk is told, no PDF is kept and no line is marked.
TEST_F(Receipts, AStatementThatCannotBeProducedMarksNothing) {
    // The folder holds no templates, so producing the receipt fails.
    SystemSettings.REPORT_PATH = db.dir().path(); // no templates there
    // Leaves only receipt 1, which the dialog offers already chosen.
    db.exec(QStringLiteral("DELETE FROM T_KVX_MEISAI WHERE RYOSYUNO = 2"));
    StayWindow window(kStay, RecordMode::Edit, kWorkDate);
    ASSERT_TRUE(test::waitForActive(window));
    // Return accepts the preselected number.
    answers << [](ReceiptIssueDialog&) { test::press(Qt::Key_Return); };
    test::press(Qt::Key_F8);
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().last().startsWith(QStringLiteral("領収書のひな形を開けません。")));
    EXPECT_TRUE(archived().isEmpty());
    // The one remaining line stays open and KINGAKU stays 0: the failure comes before any marking.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_MEISAI WHERE RYOSYUDT IS NULL")),
              QStringList({QStringLiteral("1")}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KINGAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("0")}));
}

// Esc closes the dialog without issuing anything; with every line receipted, F8 only says there is
// nothing to print.
TEST_F(Receipts, NothingOpenIsToldAndEscInTheDialogPrintsNothing) {
    StayWindow window(kStay, RecordMode::Edit, kWorkDate);
    ASSERT_TRUE(test::waitForActive(window));
    const QStringList before = issued();
    // Space toggles the entry, then Esc rejects the dialog despite the choice.
    answers << [](ReceiptIssueDialog& dialog) {
        space();
        test::press(Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    };
    test::press(Qt::Key_F8);
    // chosen is set only on accept, so it stays empty.
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(archived().isEmpty());
    EXPECT_EQ(issued(), before);
    // F8 must go to the window again once the dialog has closed.
    ASSERT_TRUE(test::waitForActive(window));
    // Every line is marked receipted directly in the table. No answer is queued, so a dialog
    // opened by the next F8 would fail the test.
    db.exec(QStringLiteral("UPDATE T_KVX_MEISAI SET RYOSYUDT = #2026/12/12#"));
    test::press(Qt::Key_F8);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("印刷するデータがありません。"));
}

// kvxctl's statement cells must equal those the library computes for the same stay and number,
// leave every line unmarked, and exit 1 or 2 on ambiguous, missing or malformed requests.
TEST_F(Receipts, KvxctlPrintsTheStatementCellsWithoutMarking) {
    const QString home = db.dir().path();
    // The expected text is the first sheet's cells for the stay and number 2, as passed to kvxctl
    // below.
    const QString expected = cellsAsText(
        StatementSheets(*ComputeStatement({kGuest, QDate(2026, 12, 11), QDate(2026, 12, 13)}, 2),
                        false)
            .first());
    const test::CtlRun run = test::runKvxctl(
        home, {QStringLiteral("print"), QStringLiteral("statement"), kGuest,
               QStringLiteral("2026/12/12"), QStringLiteral("2"), QStringLiteral("--cells")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, expected);
    // Cells print as name, tab, value, one per line; A4 holds the company name.
    EXPECT_TRUE(run.out.contains(QStringLiteral("A4\t株式会社山田商事\n")));
    // A second stay of the guest covering the date must be named by its check-in.
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_RIYOU VALUES ('000001','0',#2026/12/12#,1,#2026/12/13#,'',2,0,4,"
        "'',0,0,'',0,0,'','','','','',#2026/12/01#,#2026/12/01#)"));
    // Exit 1 for a request that names no single stay or a number it does not find, 2 for a wrong
    // command line, 0 once --checkin picks the stay.
    struct Case {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{kGuest, QStringLiteral("2026/12/12"), QStringLiteral("2"), QStringLiteral("--cells")}, 1},
        {{kGuest, QStringLiteral("2026/12/12"), QStringLiteral("2"), QStringLiteral("--checkin"),
          QStringLiteral("2026/12/11"), QStringLiteral("--cells")},
         0},
        {{kGuest, QStringLiteral("2026/12/12"), QStringLiteral("3"), QStringLiteral("--checkin"),
          QStringLiteral("2026/12/11"), QStringLiteral("--cells")},
         1},
        {{QStringLiteral("000009"), QStringLiteral("2026/12/12"), QStringLiteral("1"),
          QStringLiteral("--cells")},
         1},
        // Wrong calls: no output asked for, both outputs, an unknown option.
        {{kGuest, QStringLiteral("2026/12/12"), QStringLiteral("1")}, 2},
        {{kGuest, QStringLiteral("2026/12/12"), QStringLiteral("1"), QStringLiteral("--cells"),
          QStringLiteral("--pdf"), QStringLiteral("out.pdf")},
         2},
        {{kGuest, QStringLiteral("2026/12/12"), QStringLiteral("1"), QStringLiteral("--cell")}, 2},
    };
    for (const Case& c : cases) {
        const test::CtlRun r = test::runKvxctl(
            home, QStringList{QStringLiteral("print"), QStringLiteral("statement")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << r.err.toStdString();
        // Every failing run must say why on stderr.
        if (c.exitCode != 0) {
            EXPECT_FALSE(r.err.isEmpty());
        }
    }
    // No run, successful or not, marked any line.
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_MEISAI WHERE RYOSYUDT IS NOT NULL")),
        QStringList({QStringLiteral("0")}));
}

} // namespace
} // namespace kvx
