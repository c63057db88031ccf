// FR_MSTENVXX: the settings row, the reduced rate and the backup folder, edited through the
// keys and the folder dialog, checked in T_KVX_ENV, T_KVX_INVOICE, MIRALDOS.INI and
// SystemSettings.
#include "grid/grid.h"
#include "masters/environment_window.h"
#include "masters/folder_chooser.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;
using namespace Qt::StringLiterals;

// Drives EnvironmentWindow against a test database and scripted message boxes, and checks what F5
// leaves in T_KVX_ENV, T_KVX_INVOICE, the INI key SYSTEM/BACKUP_PATH and the global
// SystemSettings. The fixture points the application folder at the database directory, clears
// SystemSettings and replaces the folder chooser with a lambda that records the dialog's title and
// start folder and returns `chosen`. Each test calls open(), which builds a fresh window and
// re-reads its grid and drive list, so reopening shows only what was stored. The destructor undoes
// all of this in reverse.
const QString kSaveQuestion = u"編集したデータを保存しますか。"_s;
// The second message of an F5 that went through; a failed check or write shows its own text in
// this place instead.
const QString kSaved = u"正常に保存されました。"_s;

class EnvironmentWindowTest : public ::testing::Test {
protected:
    // m_previousFolder is read in the initializer list, before setAppFolder replaces it, so the
    // destructor can restore the process-wide folder.
    EnvironmentWindowTest() : m_previousFolder(appFolder()) {
        setAppFolder(db.dir().path());
        SystemSettings = SystemSettingsRecord{};
        // The backup folder has to exist, because a stored folder is only kept while it is present
        // on disk.
        QDir().mkpath(backupDir());
        m_previousChooser =
            setFolderChooser([this](QWidget*, const QString& title, const QString& start) {
                asked << title << start;
                return chosen;
            });
    }
    ~EnvironmentWindowTest() override {
        // The window goes first, while the fake chooser and the test folder it may still use are
        // in place.
        window.reset();
        setFolderChooser(std::move(m_previousChooser));
        setAppFolder(m_previousFolder);
        // SystemSettings is global and the save tests write BACKUP_PATH into it, so it is cleared
        // again for the next test.
        SystemSettings = SystemSettingsRecord{};
    }
    EnvironmentWindow& open() {
        // The new window is built before the assignment destroys the old one. The grid and drive
        // pointers are then fetched again because the old ones belonged to the destroyed window.
        window = std::make_unique<EnvironmentWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
        grid = window->findChild<Grid*>(u"SP_ENVXXXXX"_s);
        drives = window->findChild<QComboBox*>(u"DR_BACKUPXX"_s);
        // Focus on the grid so that later press() calls reach the grid and the window's keys.
        grid->setFocus();
        return *window;
    }
    QString backupDir() const { return db.dir().file(u"バックアップ"_s); }
    // cleanPath gives the form without a trailing separator, which is the form backupFolder() is
    // compared in.
    QString appDir() const { return QDir::cleanPath(db.dir().path()); }
    // Each row comes back as its columns joined by '|', with NULL spelled out, as the expectations
    // below rely on.
    QStringList table() { return db.rows(u"SELECT * FROM T_KVX_ENV"_s); }
    QStringList invoice() {
        return db.rows(u"SELECT TOROKUNO, KEIGEN, CREDATE FROM T_KVX_INVOICE"_s);
    }
    // The "?" default tells "key never written" apart from an empty value.
    QString iniBackupPath() const { return ReadIniValue(u"SYSTEM"_s, u"BACKUP_PATH"_s, u"?"_s); }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<EnvironmentWindow> window;
    Grid* grid = nullptr;
    QComboBox* drives = nullptr;
    QStringList asked;
    QString chosen;

private:
    QString m_previousFolder;
    FolderChooser m_previousChooser;
};

TEST_F(EnvironmentWindowTest, ShowsTheStoredSettingsUnderItsHeaders) {
    open();
    EXPECT_EQ(window->windowTitle(), u"動作環境設定マスタ保守"_s);
    EXPECT_EQ(window->findChild<QLabel*>(u"LB_BACKUPXX"_s)->text(),
              u"データバックアップ先ドライブ"_s);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(drives, nullptr);
    QStringList headers;
    for (int col = 1; col <= grid->MaxCols(); ++col)
        headers << grid->columnHeader(col);
    EXPECT_EQ(headers,
              QStringList({u"消費税率"_s, u"サービス料(%)"_s, u"入湯税額"_s, u"入湯税対象区分"_s,
                           u"入湯税課税対象"_s, u"領収書宛名"_s, u"領収書用紙"_s, u"軽減税率"_s}));
    QStringList captions;
    // Only the F5 and F12 buttons carry captions; every other slot is an empty text.
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions,
              QStringList({{}, {}, {}, {}, u"保存(F5)"_s, {}, {}, {}, {}, {}, {}, u"終了(F12)"_s}));
    // The settings table holds a single row, so the grid has exactly one line.
    ASSERT_EQ(grid->MaxRows(), 1);
    QStringList cells;
    for (int col = 1; col <= grid->MaxCols(); ++col)
        cells << grid->GetText(col, 1);
    // No reduced rate stored: the default is shown.
    EXPECT_EQ(cells, QStringList({u"10.00"_s, u"0.00"_s, u"150"_s, u"大人のみ"_s,
                                  u"１泊につき1回"_s, u"姓＋名"_s, u"A4横集約"_s, u"8.00"_s}));
    EXPECT_EQ(grid->comboList(4, 1), QStringList({u"大人のみ"_s, u"大人・子供両方"_s}));
    EXPECT_EQ(grid->comboList(5, 1), QStringList({u"１泊につき1回"_s, u"１利用につき１回"_s}));
    EXPECT_EQ(grid->comboList(6, 1), QStringList({u"姓のみ"_s, u"姓＋名"_s}));
    EXPECT_EQ(grid->comboList(7, 1), QStringList({u"A4縦2枚"_s, u"A4横集約"_s}));
    // No folder set: the list stands on the application folder, where the copies then go.
    EXPECT_EQ(window->backupFolder(), appDir());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(EnvironmentWindowTest, TheStoredBackupFolderIsChosenUnlessItIsGone) {
    // The setting is stored with a trailing '/', but backupFolder() returns the path without it,
    // and the drive list shows it with native separators.
    SystemSettings.BACKUP_PATH = backupDir() + u'/';
    open();
    EXPECT_EQ(window->backupFolder(), backupDir());
    EXPECT_EQ(drives->currentText(), QDir::toNativeSeparators(backupDir()));

    // This folder is never created, so the window falls back to the application folder and shows
    // no message about it.
    SystemSettings.BACKUP_PATH = db.dir().file(u"なくなった/"_s);
    open();
    EXPECT_EQ(window->backupFolder(), appDir());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(EnvironmentWindowTest, SavingTwiceKeepsOneRowAndWritesTheBackupFolder) {
    // With no settings row, columns 1 to 7 open empty, while the reduced rate in column 8 still
    // shows its default.
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_ENV"_s));
    open();
    for (int col = 1; col <= 7; ++col)
        EXPECT_EQ(grid->GetText(col, 1), QString()) << col;
    EXPECT_EQ(grid->GetText(8, 1), u"8.00"_s); // the reduced rate is kept apart
    test::typeIntoCell(*grid, 1, 1, u"8"_s);
    test::typeIntoCell(*grid, 2, 1, u"12.5"_s);
    test::typeIntoCell(*grid, 3, 1, u"1500"_s);
    test::chooseInCell(*grid, 4, 1, 1);
    test::chooseInCell(*grid, 5, 1, 1);
    test::chooseInCell(*grid, 6, 1, 0);
    // The folder dialog, opened from the keyboard.
    chosen = backupDir();
    auto* browse = window->findChild<QPushButton*>(u"BT_BACKUPXX"_s);
    browse->setFocus();
    // Space on the focused button opens the dialog. The start folder is appDir() because no folder
    // was stored before this.
    press(Qt::Key_Space);
    EXPECT_EQ(asked, QStringList({u"データバックアップ先ドライブ"_s, appDir()}));
    EXPECT_EQ(window->backupFolder(), backupDir());

    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    // Columns follow the grid order, and list columns hold the chosen index. Column 7 was never
    // chosen, so it is stored as -1.
    EXPECT_EQ(table(), QStringList({u"8|12.5|1500|1|1|0|-1"_s})); // paper not chosen: -1
    EXPECT_EQ(iniBackupPath(), backupDir());
    // The INI value has no trailing separator, while SystemSettings is given one.
    EXPECT_EQ(SystemSettings.BACKUP_PATH, backupDir() + u'/');
    // changed() stays true after a successful save.
    EXPECT_TRUE(window->changed());

    messages.clear();
    test::chooseInCell(*grid, 7, 1, 0);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    // The second save replaces the row instead of adding one, so the table still has one row, now
    // with paper index 0.
    EXPECT_EQ(table(), QStringList({u"8|12.5|1500|1|1|0|0"_s}));

    // Reopened: what was stored is shown again.
    open();
    // A stored 12.5 is shown again with two decimals.
    EXPECT_EQ(grid->GetText(2, 1), u"12.50"_s);
    EXPECT_EQ(window->backupFolder(), backupDir());
}

TEST_F(EnvironmentWindowTest, SaveChecksStopBeforeAnythingIsWritten) {
    const struct {
        const char* what;
        int col;
        // Texts go in through SetText, which skips the typing path, so each save check itself has
        // to catch them.
        QString text; // written into the cell; a list cell takes an entry's text
        QString message;
    } cases[] = {
        {"persons", 4, {}, u"入湯税対象区分が未選択です。"_s},
        {"per night or stay", 5, {}, u"入湯税課税対象が未選択です。"_s},
        {"addressee", 6, {}, u"領収書宛名出力指示が未選択です。"_s},
        {"tax rate above its range", 1, u"150"_s,
         u"消費税率には0～99.99の数値を入力して下さい。"_s},
        {"service rate not a number", 2, u"abc"_s,
         u"サービス料(%)には0～100の数値を入力して下さい。"_s},
        {"negative bath tax", 3, u"-5"_s, u"入湯税額には0～99,999の整数を入力して下さい。"_s},
        {"reduced rate above its range", 8, u"100"_s,
         u"軽減税率には0～99.99の数値を入力して下さい。"_s},
        {"reduced rate not a number", 8, u"8%"_s,
         u"軽減税率には0～99.99の数値を入力して下さい。"_s},
    };
    const QStringList before = table();
    for (const auto& c : cases) {
        // Each case reopens the window, so only this case's cell differs from the stored row.
        open();
        messages.clear();
        grid->SetText(c.col, 1, c.text);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, c.message})) << c.what;
        EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation) << c.what;
        EXPECT_EQ(table(), before) << c.what;
        // A failed check writes neither the rate nor the INI folder, and the settings row stays as
        // it was.
        EXPECT_TRUE(invoice().isEmpty()) << c.what;
        EXPECT_EQ(iniBackupPath(), u"?"_s) << c.what;
    }

    // The lists are checked before the rates, in their order.
    open();
    messages.clear();
    // Column 1 is out of range, and columns 5 and 6 are empty. The message names column 5, which
    // shows that list columns are checked before rates and that 5 comes before 6.
    grid->SetText(1, 1, u"150"_s);
    grid->SetText(6, 1, QString());
    grid->SetText(5, 1, QString());
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), u"入湯税課税対象が未選択です。"_s);

    // Empty rates and amount are stored as empty texts are.
    open();
    messages.clear();
    for (int col = 1; col <= 3; ++col)
        grid->SetText(col, 1, QString());
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    // Emptied rates and bath tax amount pass the checks, and the save reports success.
    EXPECT_EQ(db.rows(u"SELECT NYUTOZEIKB, RYOSYUNAME FROM T_KVX_ENV"_s), QStringList({u"0|1"_s}));
}

TEST_F(EnvironmentWindowTest, ReducedRateIsStoredBesideTheRegistrationNumber) {
    // The seeded invoice row has a NULL KEIGEN. Each save must update only that column and keep
    // the registration number and creation time.
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_INVOICE VALUES ('T4500100012345', NULL, "
                        u"'2024/01/05 09:00:00', '2024/01/05 09:00:00')"_s));
    const struct {
        const char* what;
        QString typed;
        QString stored; // KEIGEN as the table gives it
        QString shown;  // the cell when the window opens again
    } cases[] = {
        {"a rate with decimals", u"6.5"_s, u"6.5"_s, u"6.50"_s},
        {"a whole rate", u"8"_s, u"8"_s, u"8.00"_s},
        {"zero", u"0"_s, u"0"_s, u"0.00"_s},
        {"the largest", u"99.99"_s, u"99.99"_s, u"99.99"_s},
        {"emptied: the default again", QString(), u"NULL"_s, u"8.00"_s},
    };
    for (const auto& c : cases) {
        open();
        messages.clear();
        grid->SetText(8, 1, c.typed);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved})) << c.what;
        // One row; the number and its creation stay as the inn profile stored them.
        EXPECT_EQ(invoice(),
                  QStringList({u"T4500100012345|"_s + c.stored + u"|2024/01/05 09:00:00"_s}))
            << c.what;
        // Only column 8 was edited, so the settings row is rewritten with the values it already
        // had.
        EXPECT_EQ(table(), QStringList({u"10|0|150|0|0|1|1"_s})) << c.what;
        open();
        EXPECT_EQ(grid->GetText(8, 1), c.shown) << c.what;
    }

    // An inn that never saved its profile gets the row at the first save.
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_INVOICE"_s));
    open();
    messages.clear();
    test::typeIntoCell(*grid, 8, 1, u"8"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    // With no invoice row, the save inserts one that has no registration number.
    EXPECT_EQ(db.rows(u"SELECT TOROKUNO, KEIGEN FROM T_KVX_INVOICE"_s), QStringList({u"NULL|8"_s}));
}

TEST_F(EnvironmentWindowTest, AFailedRateWriteKeepsTheSettingsRowAndTheFolder) {
    // The trigger aborts every insert into the invoice table. Since that table starts empty, the
    // rate write is an insert and fails.
    ASSERT_TRUE(db.exec(u"CREATE TRIGGER ro BEFORE INSERT ON T_KVX_INVOICE "
                        u"BEGIN SELECT RAISE(ABORT, 'read only'); END"_s));
    const QStringList before = table();
    open();
    chosen = backupDir();
    window->findChild<QPushButton*>(u"BT_BACKUPXX"_s)->click();
    // Clicking the button takes the focus, so it is put back on the grid before typing.
    grid->setFocus();
    test::typeIntoCell(*grid, 1, 1, u"8"_s);
    press(Qt::Key_F5);
    ASSERT_EQ(messages.texts().size(), 2);
    // The second message carries the database error text raised by the trigger.
    EXPECT_TRUE(messages.texts().last().contains(u"read only"_s));
    // The rate write fails, so the settings row, the invoice table and the INI folder all stay as
    // before.
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(invoice().isEmpty());
    EXPECT_EQ(iniBackupPath(), u"?"_s);
}

TEST_F(EnvironmentWindowTest, AFailedInsertKeepsTheOldRowAndTheOldFolder) {
    // Here the trigger aborts the insert of the settings row itself, so the rewrite of T_KVX_ENV
    // fails.
    ASSERT_TRUE(db.exec(u"CREATE TRIGGER ro BEFORE INSERT ON T_KVX_ENV "
                        u"BEGIN SELECT RAISE(ABORT, 'read only'); END"_s));
    const QStringList before = table();
    open();
    chosen = backupDir();
    window->findChild<QPushButton*>(u"BT_BACKUPXX"_s)->click();
    grid->setFocus();
    test::typeIntoCell(*grid, 1, 1, u"8"_s);
    press(Qt::Key_F5);
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().last().contains(u"read only"_s));
    // After the failure this counter must read 0 again.
    EXPECT_EQ(G_DB->PG_TRANXXXX().toInt64(), 0);
    EXPECT_EQ(table(), before);
    EXPECT_EQ(iniBackupPath(), u"?"_s);
    // Unlike a successful save, SystemSettings does not take the chosen folder.
    EXPECT_EQ(SystemSettings.BACKUP_PATH, QString());
}

} // namespace
} // namespace kvx
