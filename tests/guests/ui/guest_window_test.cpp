// FR_USRMNTXX: registering, correcting and deleting a guest, its stay history, the address
// lookups, the name readings and the guard against losing edits.
#include "grid/grid.h"
#include "guests/guest_fixture.h"
#include "guests/guest_window.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/session_state.h"

#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;
using test::press;

// Drives GuestWindow in its New, Edit and Delete modes against a test database prepared by the
// fixture. Tests press function keys and set field texts, then check the stored rows, the messages
// recorded by ScriptedMessages and where the focus went. Answers to message boxes are given with
// messages.answer before a key is pressed, in the order the questions come. List dialogs such as
// the address choice are handled by a ModalScript callback. Each test calls open() first, which
// replaces any earlier window, so the field helpers always search the newest one.
const QString kSaveQuestion = u"編集したデータを保存しますか。"_qs;
const QString kSaved = u"正常に保存しました。"_qs;
const QString kDeleteQuestion = u"表示データを削除しますか。"_qs;
const QString kDeleteStaysQuestion =
    u"表示データを削除すると、顧客の利用履歴も全て削除されます。本当によろしいですか。"_qs;
const QString kDiscardQuestion =
    u"表示中のデータは編集されています。変更を破棄して終了しますか？"_qs;

class GuestWindowTest : public ::testing::Test {
protected:
    GuestWindowTest() {
        // The postal dictionary is reduced to 1000005, so each lookup sees exactly the entries its
        // test adds. The consumption tax is set to 5, the rate the history amounts below are
        // computed with.
        db.exec(u"DELETE FROM T_POSTDIC"_qs);
        db.exec(u"INSERT INTO T_POSTDIC VALUES ('1000005', '東京都', '千代田区', '丸の内')"_qs);
        db.exec(u"UPDATE T_KVX_ENV SET SYOHIZEI = 5"_qs);
    }
    void open(RecordMode mode, const QString& id = {}) {
        window = std::make_unique<GuestWindow>(mode, id);
        ASSERT_TRUE(test::waitForActive(*window));
    }
    QLineEdit* edit(const QString& name) { return window->findChild<QLineEdit*>(name); }
    QComboBox* combo(const QString& name) { return window->findChild<QComboBox*>(name); }
    Grid* history() { return window->findChild<Grid*>(u"SP_RIREKIXX"_qs); }
    void fillNewGuest() {
        // The surname is typed with spaces around it, which the saved row shows trimmed. The two
        // combo indexes give the 東京都 and DMSEND 1 that the saved row expects.
        edit(u"TX_USERNAME_0"_qs)->setText(u"  山田 "_qs);
        edit(u"TX_USERNAME_1"_qs)->setText(u"太郎"_qs);
        edit(u"TX_USERKANA"_qs)->setText(u"ヤマダタロウ"_qs);
        edit(u"TX_POSTNOXX"_qs)->setText(u"100-0005"_qs);
        combo(u"CB_USRADRS1"_qs)->setCurrentIndex(12);
        edit(u"TX_USRADRS2"_qs)->setText(u"千代田区丸の内"_qs);
        edit(u"TX_USRTELNO"_qs)->setText(u"03-1234-5678"_qs);
        combo(u"CB_DMSENDXX"_qs)->setCurrentIndex(1);
    }
    QStringList guests() {
        // Each row comes back as "ID|NAME1|…|DMSEND", in id order.
        return db.rows(u"SELECT ID, NAME1, NAME2, KANA, POSTNO, ADRS1, ADRS2, TELNO, DMSEND "
                       "FROM T_KVX_USER ORDER BY ID"_qs);
    }
    // The composition events of one conversion: the kana typed, the candidate, the commit.
    void convert(QWidget* field, const QString& kana, const QString& converted) {
        // The kana is sent as a preedit first, then the converted candidate, then the commit, as
        // an input method sends them; the reading tests rely on this sequence. Passing the same
        // text twice stands for typing with no conversion.
        for (const QString& preedit : {kana, converted}) {
            QInputMethodEvent event(preedit, {});
            QApplication::sendEvent(field, &event);
        }
        QInputMethodEvent commit;
        commit.setCommitString(converted);
        QApplication::sendEvent(field, &commit);
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<GuestWindow> window;
};

TEST_F(GuestWindowTest, NewGuestIsSavedOnceAndCorrectedInPlace) {
    open(RecordMode::New);
    EXPECT_EQ(window->windowTitle(), u"顧客情報編集"_qs);
    EXPECT_EQ(window->functionButton(4)->text(), u"保存(F5)"_qs);
    EXPECT_EQ(window->functionButton(11)->text(), u"終了(F12)"_qs);
    EXPECT_EQ(combo(u"CB_USRADRS1"_qs)->count(), 47);
    EXPECT_EQ(combo(u"CB_DMSENDXX"_qs)->currentText(), u"送らない"_qs);
    EXPECT_FALSE(window->isEdited());
    EXPECT_EQ(QApplication::focusWidget(), edit(u"TX_USERNAME_0"_qs)) << "the name is typed first";
    fillNewGuest();
    EXPECT_TRUE(window->isEdited());
    // F5 asks the save question first and confirms after writing, so both texts are recorded in
    // that order.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    // The first guest gets 000001. The surname is trimmed, and the postal code is kept with its
    // hyphen.
    EXPECT_EQ(guests(), QStringList{u"000001|山田|太郎|ヤマダタロウ|100-0005|東京都|千代田区丸の内|"
                                    "03-1234-5678|1"_qs});
    // After a save the window stays open as an edit of the stored guest, so a second F5 updates
    // that row instead of adding one.
    EXPECT_EQ(window->mode(), RecordMode::Edit);
    EXPECT_EQ(window->guestId(), u"000001"_qs);
    // changed() stays true so the caller can see the register changed, while isEdited() is back to
    // false.
    EXPECT_TRUE(window->changed());
    EXPECT_FALSE(window->isEdited());

    edit(u"TX_USRTELNO"_qs)->setText(u"03-9999-0000"_qs);
    combo(u"CB_USRADRS1"_qs)->setEditText(u"東京都（島しょ）"_qs); // typed text is kept as typed
    press(Qt::Key_F5);
    // Still one row: the second save updated 000001 in place.
    EXPECT_EQ(guests(), QStringList{u"000001|山田|太郎|ヤマダタロウ|100-0005|東京都（島しょ）|"
                                    "千代田区丸の内|03-9999-0000|1"_qs});
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible()) << "saved edits need no question";
}

TEST_F(GuestWindowTest, ARefusedFieldIsToldAndGetsTheFocus) {
    // Each case breaks one field of an otherwise valid guest. The cases are a surname of 16
    // characters (15 allowed), a kana of spaces only (counted as empty), a telephone of 21
    // characters and a second mail address of 31.
    const struct {
        const char16_t* field;
        QString text;
        const char16_t* message;
    } cases[] = {
        {u"TX_USERNAME_0", QString(16, u'山'),
         u"顧客名（姓）の入力可能な文字数（全角15文字以内）を超過してます。"},
        {u"TX_USERKANA", u"  "_qs, u"顧客カナ名が未入力です。"},
        {u"TX_USRTELNO", QString(21, u'0'), u"電話番号の入力可能な文字数を超過しています。"},
        {u"TX_MAILADR2", QString(31, u'm'),
         u"メールアドレス２の入力可能な文字数を超過しています。"},
    };
    for (const auto& c : cases) {
        open(RecordMode::New);
        fillNewGuest();
        edit(QString::fromUtf16(c.field))->setText(c.text);
        messages.clear();
        press(Qt::Key_F5);
        // The save question comes first, then the refusal with an exclamation icon. The focus
        // moves to the refused field, and nothing is written or reported as changed.
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, QString::fromUtf16(c.message)}));
        EXPECT_EQ(messages.shown().value(1).icon, MsgIcon::Exclamation);
        EXPECT_EQ(QApplication::focusWidget(), edit(QString::fromUtf16(c.field)));
        EXPECT_TRUE(guests().isEmpty());
        EXPECT_FALSE(window->changed());
        window->hide();
    }
    open(RecordMode::New);
    fillNewGuest();
    // An empty address 1 combo is refused the same way, with the focus on the combo.
    combo(u"CB_USRADRS1"_qs)->setEditText(QString());
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), u"所在地１が未入力です。"_qs);
    EXPECT_EQ(QApplication::focusWidget(), combo(u"CB_USRADRS1"_qs));
}

TEST_F(GuestWindowTest, DeleteAsksTwiceAndTakesTheStaysAlong) {
    test::addGuest(db, u"000007"_qs, u"山田"_qs, u"太郎"_qs, u"ヤマダタロウ"_qs, u"03"_qs);
    test::addStay(db, u"000007"_qs, u"2024/03/01"_qs, u"2024/03/03"_qs);
    // One charge line goes to T_KVX_MEISAI and one to T_KVX_MEISAIBK. The counts query reads user,
    // stays, lines and backup lines as one "1|1|1|1" row.
    test::addLine(db, u"000007"_qs, u"2024/03/01"_qs, u"2024/03/03"_qs, 1, 10000, 1);
    test::addLine(db, u"000007"_qs, u"2024/03/01"_qs, u"2024/03/03"_qs, 1, 10000, 1,
                  u"T_KVX_MEISAIBK"_qs);
    const QString counts = u"SELECT (SELECT COUNT(*) FROM T_KVX_USER), (SELECT COUNT(*) FROM "
                           "T_KVX_RIYOU), (SELECT COUNT(*) FROM T_KVX_MEISAI), (SELECT COUNT(*) "
                           "FROM T_KVX_MEISAIBK)"_qs;
    // Cancel on the first question stops at once, and OK then Cancel stops after the second. Only
    // two OKs delete the guest, its stay and both charge lines.
    const struct {
        QList<MsgResult> answers;
        QStringList shown;
        const char16_t* left;
    } cases[] = {
        {{MsgResult::Cancel}, {kDeleteQuestion}, u"1|1|1|1"},
        {{MsgResult::Ok, MsgResult::Cancel}, {kDeleteQuestion, kDeleteStaysQuestion}, u"1|1|1|1"},
        {{MsgResult::Ok, MsgResult::Ok},
         {kDeleteQuestion, kDeleteStaysQuestion, u"正常に削除しました。"_qs},
         u"0|0|0|0"},
    };
    for (const auto& c : cases) {
        open(RecordMode::Delete, u"000007"_qs);
        EXPECT_EQ(window->functionButton(4)->text(), u"削除(F5)"_qs);
        // In delete mode the stay group is disabled, while the fields still show the guest's data.
        EXPECT_FALSE(window->findChild<QGroupBox*>(u"FM_RIYODATA"_qs)->isEnabled());
        EXPECT_EQ(edit(u"TX_USERNAME_0"_qs)->text(), u"山田"_qs);
        messages.clear();
        for (MsgResult answer : c.answers)
            messages.answer(answer);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), c.shown);
        // The first question opens with Cancel preselected.
        EXPECT_EQ(messages.shown().first().defaultButton, kCancelPreselected);
        EXPECT_FALSE(window->isVisible()) << "the window closes either way";
        EXPECT_EQ(db.rows(counts), QStringList{QString::fromUtf16(c.left)});
        // Only a completed delete reports a change and ends with Changed; every refusal ends
        // Rejected.
        const bool deleted = c.left == u"0|0|0|0"_qs;
        EXPECT_EQ(window->changed(), deleted);
        EXPECT_EQ(window->result(), deleted ? GuestWindow::Changed : int(QDialog::Rejected));
    }
}

TEST_F(GuestWindowTest, HistoryListsEveryStayWithItsAmounts) {
    test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs, u"ヤマダタロウ"_qs, u"03"_qs);
    // March: two adults and a child, two nights, a class 1 line of 10000. May: one adult, one
    // night, a class 2 line of 1234.
    test::addStay(db, u"000001"_qs, u"2024/03/01"_qs, u"2024/03/03"_qs, 2, 1);
    test::addLine(db, u"000001"_qs, u"2024/03/01"_qs, u"2024/03/03"_qs, 1, 10000, 1);
    test::addStay(db, u"000001"_qs, u"2024/05/01"_qs, u"2024/05/02"_qs, 1, 0);
    test::addLine(db, u"000001"_qs, u"2024/05/01"_qs, u"2024/05/02"_qs, 2, 1234, 1);
    open(RecordMode::Edit, u"000001"_qs);
    Grid* grid = history();
    const auto shownHeaders = [&] {
        QStringList headers;
        for (int col = 1; col <= grid->MaxCols(); ++col) {
            if (!grid->isColumnHiddenAt(col))
                headers << grid->columnHeader(col);
        }
        return headers;
    };
    // 宿泊税 only shows for a guest who paid it.
    EXPECT_EQ(shownHeaders(),
              QStringList({u"チェックイン"_qs, u"チェックアウト"_qs, u"大人人数"_qs, u"子供人数"_qs,
                           u"利用金額（税抜）"_qs, u"消費税"_qs, u"利用金額総計"_qs}));
    ASSERT_EQ(grid->MaxRows(), 2);
    // Rows come newest stay first. May: 1234 + 61 (5% of 1234 is 61.7, cut down) + 150 bath tax
    // for one adult-night = 1445. March: 10000 + 500 + 150 × 2 adults × 2 nights = 11100; the
    // child adds no bath tax.
    QStringList rows;
    for (int row = 1; row <= 2; ++row) {
        QStringList cells;
        for (int col = 1; col <= 7; ++col)
            cells << grid->GetText(col, row);
        rows << cells.join(u' ');
    }
    // The totals as the receipts say, with 150 yen of bath tax a night for each adult.
    EXPECT_EQ(rows, QStringList({u"2024/05/01 2024/05/02 1 0 1234 61 1445"_qs,
                                 u"2024/03/01 2024/03/03 2 1 10000 500 11100"_qs}));
    // Viewing the history is not an edit, and the history grid cannot be typed into.
    EXPECT_FALSE(window->isEdited());
    EXPECT_TRUE(grid->isReadOnly());

    // The inn collects Kyoto's: one person-night at 10,000 is 200, in the total and shown.
    db.exec(u"INSERT INTO T_KVX_SYUKUZEI (CODE, NAME, FROMDATE, LOWER, UPPER, AMOUNT, CHILDFREE) "
            "VALUES ('京都市', '宿泊税（京都市）', #2018/10/01#, 0, 20000, 200, 0)"_qs);
    // Marks the Kyoto rate as one the inn uses. The window is opened again so the history is read
    // with it.
    db.exec(u"INSERT INTO T_KVX_SYUKUZEIUSE (CODE) VALUES ('京都市')"_qs);
    open(RecordMode::Edit, u"000001"_qs);
    grid = history();
    EXPECT_EQ(shownHeaders().last(), u"うち宿泊税"_qs);
    // Row 2, the March stay, now totals 11100 + 200 = 11300 and shows the 200 in the new column;
    // the May stay shows 0 there.
    EXPECT_EQ(grid->GetText(7, 2), u"11300"_qs);
    EXPECT_EQ(grid->GetText(8, 2), u"200"_qs);
    EXPECT_EQ(grid->GetText(8, 1), u"0"_qs);
}

TEST_F(GuestWindowTest, ReadingsOfBothNamesFollowOneAnother) {
    open(RecordMode::New);
    // The kana field starts with ア so the test can show readings are appended after its text, not
    // written over it.
    edit(u"TX_USERKANA"_qs)->setText(u"ア"_qs);
    QLineEdit* family = edit(u"TX_USERNAME_0"_qs);
    QLineEdit* given = edit(u"TX_USERNAME_1"_qs);
    family->setFocus();
    convert(family, u"やまだ"_qs, u"山田"_qs);
    given->setFocus();
    // Leaving the surname field appended its reading, typed in hiragana, as katakana ヤマダ.
    EXPECT_EQ(edit(u"TX_USERKANA"_qs)->text(), u"アヤマダ"_qs);
    convert(given, u"たろう"_qs, u"太郎"_qs);
    // Typed without conversion: no reading.
    convert(given, u"x"_qs, u"x"_qs);
    edit(u"TX_USERKANA"_qs)->setFocus();
    EXPECT_EQ(given->text(), u"太郎x"_qs);
    // Leaving the given name appended タロウ. The x committed without conversion went into the name
    // but not into the reading.
    EXPECT_EQ(edit(u"TX_USERKANA"_qs)->text(), u"アヤマダタロウ"_qs);
    EXPECT_TRUE(window->isEdited());

    // Passing through a name field without converting adds nothing.
    family->setFocus();
    // Entering a name field selects all its text.
    EXPECT_EQ(family->selectedText(), u"山田"_qs);
    edit(u"TX_POSTNOXX"_qs)->setFocus();
    EXPECT_EQ(edit(u"TX_USERKANA"_qs)->text(), u"アヤマダタロウ"_qs);
}

TEST_F(GuestWindowTest, LookupsFillTheAddressOrTheCode) {
    test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs, u"ヤマダタロウ"_qs, u"03"_qs);
    db.exec(
        u"UPDATE T_KVX_USER SET POSTNO = '1000005', ADRS1 = '', ADRS2 = '' WHERE ID = '000001'"_qs);
    db.exec(u"INSERT INTO T_POSTDIC VALUES ('1000006', '東京都', '千代田区', '有楽町')"_qs);
    open(RecordMode::Edit, u"000001"_qs);
    QStringList opened;
    QString action = u"select"_qs;
    // Closes any list dialog with its select or cancel button, as action says, and returns the
    // result the button left.
    test::ModalScript script([&](QDialog& dialog) {
        opened << dialog.objectName();
        dialog.findChild<QPushButton*>(action == u"select" ? u"BT_SELECTXX"_qs : u"BT_CANCELXX"_qs)
            ->click();
        return dialog.result();
    });
    // One entry found is taken at once, without the list.
    window->findChild<QPushButton*>(u"BT_POSTSRCH"_qs)->click();
    // The entry's city and town are joined into address 2, and a filled-in address marks the
    // window edited.
    EXPECT_EQ(combo(u"CB_USRADRS1"_qs)->currentText(), u"東京都"_qs);
    EXPECT_EQ(edit(u"TX_USRADRS2"_qs)->text(), u"千代田区丸の内"_qs);
    EXPECT_TRUE(window->isEdited());

    edit(u"TX_POSTNOXX"_qs)->clear();
    window->findChild<QPushButton*>(u"BT_ADRSSRCH"_qs)->click();
    // With the code cleared, the address search finds it from the address and writes it with a
    // hyphen.
    EXPECT_EQ(edit(u"TX_POSTNOXX"_qs)->text(), u"100-0005"_qs);
    EXPECT_TRUE(opened.isEmpty());

    // Two entries: the list, whose 中止 changes nothing.
    action = u"cancel"_qs;
    // 100-000 is a prefix of both dictionary entries.
    edit(u"TX_POSTNOXX"_qs)->setText(u"100-000"_qs);
    edit(u"TX_USRADRS2"_qs)->setText(u"千代田区"_qs);
    window->findChild<QPushButton*>(u"BT_POSTSRCH"_qs)->click();
    EXPECT_EQ(opened, QStringList{u"FR_ADRSSELX"_qs});
    EXPECT_EQ(edit(u"TX_USRADRS2"_qs)->text(), u"千代田区"_qs) << "中止 changes nothing";
    // None: told, without an empty list.
    edit(u"TX_POSTNOXX"_qs)->setText(u"999"_qs);
    window->findChild<QPushButton*>(u"BT_POSTSRCH"_qs)->click();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(messages.texts(),
              QStringList{u"指定の郵便番号に対する住所が見つかりませんでした。"_qs});
    messages.clear();

    // Closing after the lookup filled the address asks first.
    messages.answer(MsgResult::Cancel);
    // The Cancel answer keeps the window open, and the second F12 closes it. Nothing was saved, so
    // ADRS2 in the table is still empty.
    press(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{kDiscardQuestion});
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(window->isVisible());
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(db.rows(u"SELECT ADRS2 FROM T_KVX_USER"_qs), QStringList{QString()});
}

TEST_F(GuestWindowTest, EnterInThePostalCodeAndF2F3LookUpAsTheButtonsDo) {
    db.exec(u"INSERT INTO T_POSTDIC VALUES ('1000006', '東京都', '千代田区', '有楽町')"_qs);
    open(RecordMode::New);
    QStringList opened;
    test::ModalScript script([&](QDialog& dialog) {
        opened << dialog.objectName();
        auto* list = dialog.findChild<QListWidget*>();
        // List rows count from 0, so row 1 is the second entry, 1000006.
        list->setCurrentRow(1);
        dialog.findChild<QPushButton*>(u"BT_SELECTXX"_qs)->click();
        return dialog.result();
    });
    QLineEdit* postNo = edit(u"TX_POSTNOXX"_qs);
    // Empty: Enter only moves on.
    postNo->setFocus();
    // With an empty code, Enter runs no lookup and moves the focus to the address 1 combo.
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo(u"CB_USRADRS1"_qs));
    // One entry: taken at once, the code written whole, the cursor on the house number.
    postNo->setFocus();
    test::typeText(u"1000005"_qs);
    press(Qt::Key_Return);
    // The code typed without a hyphen is rewritten as 100-0005, and the focus skips address 2 to
    // land on address 3.
    EXPECT_EQ(postNo->text(), u"100-0005"_qs);
    EXPECT_EQ(combo(u"CB_USRADRS1"_qs)->currentText(), u"東京都"_qs);
    EXPECT_EQ(edit(u"TX_USRADRS2"_qs)->text(), u"千代田区丸の内"_qs);
    EXPECT_EQ(QApplication::focusWidget(), edit(u"TX_USRADRS3"_qs));
    EXPECT_TRUE(opened.isEmpty());
    // Several: the list, and the entry chosen there.
    postNo->setText(u"100-000"_qs);
    postNo->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{u"FR_ADRSSELX"_qs});
    // The chosen second entry gives the code 100-0006 and its town in address 2.
    EXPECT_EQ(postNo->text(), u"100-0006"_qs);
    EXPECT_EQ(edit(u"TX_USRADRS2"_qs)->text(), u"千代田区有楽町"_qs);
    // None: told, and the cursor stays on the code to correct it.
    postNo->setText(u"999"_qs);
    postNo->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(messages.texts(),
              QStringList{u"指定の郵便番号に対する住所が見つかりませんでした。"_qs});
    EXPECT_EQ(QApplication::focusWidget(), postNo);

    // F2 looks the code up from any field, F3 the code from the address.
    EXPECT_EQ(window->functionButton(GuestWindow::kAddressKey)->text(), u"住所検索(F2)"_qs);
    EXPECT_EQ(window->functionButton(GuestWindow::kPostNoKey)->text(), u"郵便番号検索(F3)"_qs);
    postNo->setText(u"1000005"_qs);
    edit(u"TX_USRTELNO"_qs)->setFocus();
    // F2 looks up from the postal code even though the focus is in the telephone field.
    press(Qt::Key_F2);
    EXPECT_EQ(edit(u"TX_USRADRS2"_qs)->text(), u"千代田区丸の内"_qs);
    postNo->clear();
    press(Qt::Key_F3);
    EXPECT_EQ(postNo->text(), u"100-0005"_qs);
}

TEST_F(GuestWindowTest, EnterMovesToTheNextField) {
    open(RecordMode::New);
    edit(u"TX_USERNAME_0"_qs)->setFocus();
    // Enter moves the focus from surname to given name to kana, and shows no message even though
    // the fields are empty.
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit(u"TX_USERNAME_1"_qs));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit(u"TX_USERKANA"_qs));
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
} // namespace kvx
