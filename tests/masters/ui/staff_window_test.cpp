// FR_MSTSYAIN: accounts added, changed, deleted and printed through the keys, checked in
// T_KVX_SYAIN and against the login's own query.
#include "data/password_hash.h"
#include "grid/grid.h"
#include "grid/grid_workbook.h"
#include "masters/staff_window.h"
#include "spreadsheet/cups_printers.h"
#include "spreadsheet/zip_package.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"
#include "zulcom/staff_passwords.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

const QString kSaveQuestion = QStringLiteral("編集したデータを保存しますか。");
const QString kSaved = QStringLiteral("正常に保存されました。");
// This question is asked on F12 only while the window counts as edited.
const QString kLeaveQuestion =
    QStringLiteral("画面上のデータは編集されています。編集済みデータを保存して終了しますか。");

// Two accounts are seeded: sato with KENGEN 1 and a mail address, and abe with KENGEN 0 and NULL
// mail fields. Their PASSWORD values are plain literals, so a test can tell an untouched stored
// value from a hash written by the window.
class StaffWindowTest : public ::testing::Test {
protected:
    StaffWindowTest() {
        db.exec(QStringLiteral("INSERT INTO T_KVX_SYAIN VALUES ('sato', '佐藤一郎', 1, "
                               "'secret', 'sato@example.jp', '', '2024/01/05 09:00:00', "
                               "'2024/01/05 09:00:00')"));
        db.exec(QStringLiteral("INSERT INTO T_KVX_SYAIN VALUES ('abe', '阿部花子', 0, "
                               "'pw', NULL, NULL, '2024/01/05 09:00:00', "
                               "'2024/01/05 09:00:00')"));
    }
    // The window opened as the master menu opens it, shown and active.
    StaffWindow& open() {
        // The window is built and awaited as in open() of the other master windows. The grid is
        // looked up without a check here; the first test asserts it is found.
        window = std::make_unique<StaffWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
        grid = window->findChild<Grid*>(QStringLiteral("SP_SYAINXXX"));
        return *window;
    }
    // F2, then the new row's ID, name and authority typed in.
    void addAccount(const QString& id, const QString& name, int authority) {
        // A negative authority skips the choice, which leaves the authority cell unselected for
        // the check that requires it.
        press(Qt::Key_F2);
        const int row = grid->MaxRows();
        test::typeIntoCell(*grid, 2, row, id);
        test::typeIntoCell(*grid, 3, row, name);
        if (authority >= 0)
            test::chooseInCell(*grid, 4, row, authority);
    }
    // value(0) yields an empty string when no account has that ID. The ID is spliced into the SQL
    // text, which is fine for the plain literals used here.
    QString passwordOf(const QString& id) {
        return db.rows(u"SELECT PASSWORD FROM T_KVX_SYAIN WHERE NAME = '"_qs + id + u'\'').value(0);
    }
    // abe sorts before sato, so the expected lists start with abe.
    QStringList accounts() {
        return db.rows(QStringLiteral(
            "SELECT NAME, KNAME, KENGEN, PASSWORD, MAILADR1 FROM T_KVX_SYAIN ORDER BY NAME"));
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<StaffWindow> window;
    Grid* grid = nullptr;
};

TEST_F(StaffWindowTest, ShowsEveryAccountWithItsCaptionsAndLocksStoredIds) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("利用ユーザマスタ"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LB_TITLEXXX"))->text(),
              QStringLiteral("社員一覧"));
    ASSERT_NE(grid, nullptr);
    QStringList headers;
    for (int col = 1; col <= grid->MaxCols(); ++col)
        headers << grid->columnHeader(col);
    // Column 1 is the delete mark, which Space toggles and F4 acts on.
    EXPECT_EQ(headers, QStringList({QStringLiteral("削除"), QStringLiteral("利用者ID"),
                                    QStringLiteral("利用名（漢字）"), QStringLiteral("権限"),
                                    QStringLiteral("メールアドレス１"),
                                    QStringLiteral("メールアドレス２")}));
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    // Only F2, F4, F5, F6, F8 and F12 have captions. F3 is blank here, unlike in the room window.
    EXPECT_EQ(captions, QStringList({{},
                                     QStringLiteral("行追加(F2)"),
                                     {},
                                     QStringLiteral("削除(F4)"),
                                     QStringLiteral("保存(F5)"),
                                     QStringLiteral("パスワード(F6)"),
                                     {},
                                     QStringLiteral("印刷(F8)"),
                                     {},
                                     {},
                                     {},
                                     QStringLiteral("終了(F12)")}));
    // Rows load in ID order, so abe is row 1 and sato row 2. KENGEN 0 and 1 are shown as their
    // captions in column 4, and an unmarked delete cell reads "0".
    ASSERT_EQ(grid->MaxRows(), 2);
    EXPECT_EQ(grid->GetText(2, 1), QStringLiteral("abe"));
    EXPECT_EQ(grid->GetText(4, 1), QStringLiteral("一般"));
    EXPECT_EQ(grid->GetText(2, 2), QStringLiteral("sato"));
    EXPECT_EQ(grid->GetText(4, 2), QStringLiteral("特権"));
    EXPECT_EQ(grid->GetText(5, 2), QStringLiteral("sato@example.jp"));
    EXPECT_EQ(grid->GetText(1, 2), QStringLiteral("0"));
    // A stored ID is locked, so an edit can change an account's fields but never its key.
    EXPECT_TRUE(grid->isLocked(2, 1));
    // Loading the rows does not count as an edit.
    EXPECT_FALSE(window->isEdited());
    window.reset();

    // More accounts than the grid was designed for.
    for (int i = 0; i < 120; ++i)
        db.exec(QStringLiteral("INSERT INTO T_KVX_SYAIN VALUES ('u%1', 'x', 0, 'p', '', '', "
                               "'2024/01/05 09:00:00', '2024/01/05 09:00:00')")
                    .arg(i, 3, 10, QLatin1Char('0')));
    open();
    EXPECT_EQ(grid->MaxRows(), 122);
    EXPECT_EQ(grid->GetText(2, 122), QStringLiteral("u119"));
}

TEST_F(StaffWindowTest, ANewAccountLogsInWithTheInitialPasswordAndKeepsIt) {
    open();
    addAccount(QStringLiteral("tanaka"), QStringLiteral("田中次郎"), 0);
    EXPECT_TRUE(window->isEdited());
    // The add makes the window edited, and a successful save clears that state.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_FALSE(window->isEdited());
    // Stored as a hash of its own, never as the text.
    const QString password = passwordOf(QStringLiteral("tanaka"));
    EXPECT_TRUE(password.startsWith(u"$argon2id$")) << password.toStdString();
    // CheckStaffPassword runs the login's own check, so this proves the new account can log in
    // with the initial password literal.
    EXPECT_TRUE(CheckStaffPassword(QStringLiteral("tanaka"), QStringLiteral("sffjjbor")));
    // Reloaded: the new ID is now locked.
    EXPECT_EQ(grid->GetText(2, 3), QStringLiteral("tanaka"));
    EXPECT_TRUE(grid->isLocked(2, 3));

    // A later change of the name keeps the password and the creation time.
    test::typeIntoCell(*grid, 3, 3, QStringLiteral("田中次郎太"));
    // Choice index 1 is stored as KENGEN 1.
    test::chooseInCell(*grid, 4, 3, 1);
    press(Qt::Key_F5);
    const QStringList rows =
        db.rows(QStringLiteral("SELECT KNAME, KENGEN FROM T_KVX_SYAIN WHERE NAME = 'tanaka'"));
    EXPECT_EQ(rows, QStringList({QStringLiteral("田中次郎太|1")}));
    // Updating the name and authority leaves the stored hash byte for byte as it was. sato's
    // literal password shows that the save does not rewrite passwords of other rows.
    EXPECT_EQ(passwordOf(QStringLiteral("tanaka")), password);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT PASSWORD FROM T_KVX_SYAIN WHERE NAME = 'sato'")),
              QStringList({QStringLiteral("secret")}));
}

// Name, authority and mail addresses are the added row's; the password stays.
TEST_F(StaffWindowTest, AddedRowWithAStoredIdOverwritesThatAccount) {
    // The added sato row replaces the stored sato's name and authority. Of the two new1 rows only
    // the later one is kept, so three accounts remain.
    open();
    addAccount(QStringLiteral("sato"), QStringLiteral("佐藤二郎"), 0);
    addAccount(QStringLiteral("new1"), QStringLiteral("新人"), 1);
    addAccount(QStringLiteral("new1"), QStringLiteral("新人二"), 0);
    press(Qt::Key_F5);
    const QStringList rows = accounts();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("abe|阿部花子|0|pw|"));
    EXPECT_EQ(rows[2], QStringLiteral("sato|佐藤二郎|0|secret|"));
    const QStringList added = rows[1].split(u'|');
    EXPECT_EQ(added.mid(0, 3),
              QStringList({QStringLiteral("new1"), QStringLiteral("新人二"), QStringLiteral("0")}));
    // The initial password is checked against the new1 row's stored hash directly, not through a
    // login.
    EXPECT_EQ(MatchPassword(added.value(3), QStringLiteral("sffjjbor")), PasswordMatch::Right);
}

TEST_F(StaffWindowTest, RowsWithAnIdNeedANameAndAnAuthority) {
    open();
    const QStringList before = accounts();
    // The blank row is skipped by the checks but still counts in the row numbers, so ito ends up
    // as row 4 in the message.
    press(Qt::Key_F2); // a row without ID is left out
    addAccount(QStringLiteral("ito"), QString(), 0);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList({kSaveQuestion, QStringLiteral("4行目の社員名が未入力です。")}));
    // Check failures are shown with the exclamation icon.
    EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);

    messages.clear();
    // Row 4 now has its name, so the check moves on to kato in row 5, which has no authority. The
    // table stays unchanged because the checks run before anything is written.
    test::typeIntoCell(*grid, 3, 4, QStringLiteral("伊藤"));
    addAccount(QStringLiteral("kato"), QStringLiteral("加藤"), -1);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList({kSaveQuestion, QStringLiteral("5行目の権限が未選択です。")}));
    EXPECT_EQ(accounts(), before);

    messages.clear();
    // Cancel on the save question ends the save before any check runs, so no check message
    // follows.
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion}));
    EXPECT_EQ(accounts(), before);
}

TEST_F(StaffWindowTest, DeletesTheMarkedAccounts) {
    open();
    grid->setFocus();
    grid->setActiveCell(1, 1);
    // Space on row 1, column 1 marks abe. Marking alone does not make the window edited.
    press(Qt::Key_Space); // marks abe
    EXPECT_FALSE(window->isEdited());
    // F4 asks, deletes the marked accounts from the table at once, reports, and reloads the grid
    // down to one row.
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("選択データを削除してもよろしいですか"),
                                             QStringLiteral("正常に削除されました。")}));
    EXPECT_EQ(accounts(), QStringList({QStringLiteral("sato|佐藤一郎|1|secret|sato@example.jp")}));
    EXPECT_EQ(grid->MaxRows(), 1);

    // Nothing marked.
    messages.clear();
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("削除対象が未選択です。"));
    EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);

    // A marked row never saved counts as marked; the reload drops it.
    messages.clear();
    // F2 adds an unsaved row 2, which is marked and deleted. Success is reported even though the
    // table loses nothing, and the reload leaves one row again.
    press(Qt::Key_F2);
    grid->setActiveCell(1, 2);
    press(Qt::Key_Space);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("正常に削除されました。"));
    EXPECT_EQ(grid->MaxRows(), 1);
    EXPECT_EQ(accounts().size(), 1);

    // Closing after only deletes does not ask.
    messages.clear();
    // Deleting does not set the edited state, so F12 closes without the leave question.
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(StaffWindowTest, ClosingWithEditsAsksFirst) {
    open();
    test::typeIntoCell(*grid, 3, 1, QStringLiteral("阿部春子"));
    ASSERT_TRUE(window->isEdited());

    // With Cancel on the leave question the window stays open. The question offers Yes, No and
    // Cancel.
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F12);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages.texts(), QStringList({kLeaveQuestion}));
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNoCancel);

    // Yes, but the save question is cancelled: the window stays with its edits.
    messages.clear();
    // Scripted answers are used in order: Yes goes to the leave question and Cancel to the save
    // question that follows. The cancelled save keeps both the window and the unsaved text.
    messages.answer(MsgResult::Yes);
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F12);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(grid->GetText(3, 1), QStringLiteral("阿部春子"));

    // Yes and OK: saved, told once, closed.
    messages.clear();
    // Yes, then Ok on the save question: the save runs, success is reported once, and the window
    // closes.
    messages.answer(MsgResult::Yes);
    messages.answer(MsgResult::Ok);
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(messages.texts(), QStringList({kLeaveQuestion, kSaveQuestion, kSaved}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KNAME FROM T_KVX_SYAIN WHERE NAME = 'abe'")),
              QStringList({QStringLiteral("阿部春子")}));

    // No: closed, nothing written.
    open();
    test::typeIntoCell(*grid, 3, 1, QStringLiteral("変更"));
    messages.clear();
    messages.answer(MsgResult::No);
    // Button 11 is the F12 button, and a click takes the same path as the key. The No answer
    // closes the window without writing "変更".
    window->functionButton(11)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(db.rows(QStringLiteral("SELECT KNAME FROM T_KVX_SYAIN WHERE NAME = 'abe'")),
              QStringList({QStringLiteral("阿部春子")}));
}

// The first statements of a save succeed, a later one fails: everything is rolled back at
// once and no success is told.
TEST_F(StaffWindowTest, AFailedSaveKeepsTheStoredAccounts) {
    // A table that takes updates but refuses the positional insert of a new account.
    db.exec(QStringLiteral("ALTER TABLE T_KVX_SYAIN ADD COLUMN EXTRA LONG"));
    // The edit of abe is an update that succeeds, and the new account is an insert that fails. The
    // update must be undone with it.
    open();
    const QStringList before = accounts();
    test::typeIntoCell(*grid, 3, 1, QStringLiteral("阿部春子"));
    addAccount(QStringLiteral("new1"), QStringLiteral("新人"), 0);
    press(Qt::Key_F5);
    // At least the save question and the failure report are shown.
    ASSERT_GE(messages.texts().size(), 2);
    EXPECT_FALSE(messages.texts().contains(kSaved));
    EXPECT_EQ(accounts(), before); // read at once: nothing left open in the session
    // The grid is not reloaded after the failure. new1 stays in row 3, after abe and sato, and the
    // window still counts as edited.
    EXPECT_EQ(grid->GetText(2, 3), QStringLiteral("new1"));
    EXPECT_TRUE(window->isEdited());
}

// F6 sets the password of the current row's account: typed twice, masked, stored as a hash
// only; no cell and no export of the grid ever holds it. The grid's edits stay.
TEST_F(StaffWindowTest, F6SetsAPasswordThatIsNeverShown) {
    open();
    // This edit stays unsaved throughout, to show that F6 leaves the grid's edits alone.
    test::typeIntoCell(*grid, 3, 1, QStringLiteral("阿部春子")); // an edit not yet saved
    QStringList dialogs;
    // ModalScript hands each modal dialog the window opens to this lambda. The lambda records the
    // dialog's name and drives it by keys.
    test::ModalScript script([&](QDialog& dialog) {
        dialogs << dialog.objectName();
        EXPECT_TRUE(test::waitForActive(dialog));
        const auto field = [&](const char* name) {
            return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        };
        // The dialog is for the account in the current grid row, sato in row 2, and its ID cannot
        // be changed.
        EXPECT_EQ(field("TX_USERIDXX")->text(), u"sato");
        EXPECT_TRUE(field("TX_USERIDXX")->isReadOnly());
        EXPECT_FALSE(field("TX_PASSWORD")->isVisible()) << "no current password asked";
        for (const char* name : {"TX_NEWPASS1", "TX_NEWPASS2"}) {
            EXPECT_TRUE(field(name)->text().isEmpty());
            EXPECT_EQ(field(name)->echoMode(), QLineEdit::Password);
        }
        // Focus starts in the first new-password field, and Return moves on. The first attempt's
        // two texts differ by one character, which must bring the mismatch message.
        EXPECT_EQ(QApplication::focusWidget(), field("TX_NEWPASS1"));
        test::typeText(QStringLiteral("Neu-Pass"));
        press(Qt::Key_Return);
        test::typeText(QStringLiteral("Neu-Pas"));
        press(Qt::Key_Return);
        EXPECT_EQ(messages.texts().value(0),
                  QStringLiteral("新しいパスワードと確認用のパスワードが一致しません。"));
        // The second attempt types the same text in both fields and is accepted.
        test::typeText(QStringLiteral("Neu-Pass"));
        press(Qt::Key_Return);
        test::typeText(QStringLiteral("Neu-Pass"));
        press(Qt::Key_Return);
        return dialog.result();
    });
    grid->setFocus();
    grid->setActiveCell(2, 2);
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("FR_PASSWORD")});
    // Index 1 is the message after the mismatch message: the report that the password was changed.
    EXPECT_EQ(messages.texts().value(1), QStringLiteral("パスワードを変更しました。"));
    EXPECT_TRUE(passwordOf(QStringLiteral("sato")).startsWith(u"$argon2id$"));
    EXPECT_TRUE(CheckStaffPassword(QStringLiteral("sato"), QStringLiteral("Neu-Pass")));
    // The new password is checked case-sensitively, and sato's old literal no longer logs in.
    EXPECT_FALSE(CheckStaffPassword(QStringLiteral("sato"), QStringLiteral("neu-pass")));
    EXPECT_FALSE(CheckStaffPassword(QStringLiteral("sato"), QStringLiteral("secret")));
    EXPECT_EQ(passwordOf(QStringLiteral("abe")), u"pw") << "only the chosen account";
    EXPECT_TRUE(window->isEdited());
    EXPECT_EQ(grid->GetText(3, 1), QStringLiteral("阿部春子"));

    // Every cell is scanned for the hash marker and the new password.
    for (int row = 1; row <= grid->MaxRows(); ++row)
        for (int col = 1; col <= grid->MaxCols(); ++col)
            EXPECT_FALSE(grid->GetText(col, row).contains(u"argon2") ||
                         grid->GetText(col, row).contains(u"Neu-Pass"))
                << col << "," << row;
    // The grid is exported as a workbook and each zip entry is searched for the hash marker, the
    // new password and sato's old literal. The names check ensures the export is not simply empty.
    const QString exported = db.dir().file(QStringLiteral("staff.xlsx"));
    ASSERT_TRUE(writeGridWorkbook(*grid, exported, QStringLiteral("FR_MSTSYAIN")));
    bool names = false;
    for (const QString& entry : ZipPackage::entryNames(exported).value_or(QStringList())) {
        const QByteArray content = ZipPackage::read(exported, entry).value_or(QByteArray());
        EXPECT_FALSE(content.contains("argon2") || content.contains("Neu-Pass") ||
                     content.contains("secret"))
            << entry.toStdString();
        names = names || content.contains("sato");
    }
    EXPECT_TRUE(names) << "the export holds the accounts";
}

TEST_F(StaffWindowTest, F6NeedsAStoredAccountAndCancelStoresNothing) {
    open();
    const QStringList before = accounts();
    int dialogs = 0;
    test::ModalScript script([&](QDialog& dialog) {
        ++dialogs;
        EXPECT_TRUE(test::waitForActive(dialog));
        test::typeText(QStringLiteral("abc"));
        press(Qt::Key_Return);
        test::typeText(QStringLiteral("abc"));
        press(Qt::Key_Escape);
        return dialog.result();
    });
    // kato is an unsaved row 3. F6 there is refused with a warning before any dialog opens.
    addAccount(QStringLiteral("kato"), QStringLiteral("加藤"), 0); // not saved yet
    grid->setActiveCell(2, 3);
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(messages.texts(),
              QStringList{
                  QStringLiteral("パスワードを設定する登録済みの利用者の行を選択してください。")});
    EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);

    messages.clear();
    // abe in row 1 is stored, so the dialog opens. The script types into both fields and then
    // presses Escape, which stores nothing and shows no message.
    grid->setActiveCell(2, 1);
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(accounts(), before);
}

TEST_F(StaffWindowTest, PrintsTheList) {
    // Printing needs soffice, found on the PATH; without it the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // The test runs only with no default printer, so printing produces a PDF file and nothing on
    // paper.
    if (!defaultPrinter().isEmpty())
        GTEST_SKIP() << "a default printer is set up; the test prints nothing on paper";
    const QString previous = appFolder();
    // The app folder is pointed at the test directory so the output lands there. It is set back
    // right after F8.
    setAppFolder(db.dir().path());
    open();
    press(Qt::Key_F8);
    setAppFolder(previous);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("印刷処理を終了しました。"));
    const QStringList pdfs =
        QDir(db.dir().file(QStringLiteral("output"))).entryList({QStringLiteral("*.pdf")});
    EXPECT_EQ(pdfs.size(), 1);
}

} // namespace
} // namespace kvx
