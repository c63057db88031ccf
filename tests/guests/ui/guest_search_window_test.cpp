// FR_USERSRCH: searching, opening the guest window in each mode, the list read again after
// a change, and the guest list in the print preview (rendered by LibreOffice).
#include "grid/grid.h"
#include "guests/guest_fixture.h"
#include "guests/guest_search_window.h"
#include "guests/guest_window.h"
#include "pdfpreview/pdf_preview_dialog.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;
using test::press;

// Drives GuestSearchWindow through its function keys and grid the way a user would, with guest
// rows written into a test database beforehand. Dialogs the window opens modally are caught by
// ModalScript, whose callback gets each dialog and returns the result it ends with. This lets a
// test see which guest window opened in which mode, act inside it, or close the print preview.
// Message boxes go to ScriptedMessages, whose recorded texts are compared. The helpers need open()
// first, since search, listed and rowOf work on the window and grid it sets up.
class GuestSearchWindowTest : public ::testing::Test {
protected:
    GuestSearchWindowTest() {
        // Points the application folder at the test database's folder, so the print output below
        // is written and looked for there. Of the three guests, only 000002 has a stay.
        setAppFolder(db.dir().path());
        test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs, u"ヤマダタロウ"_qs, u"03-1"_qs);
        test::addGuest(db, u"000002"_qs, u"山本"_qs, u"花子"_qs, u"ヤマモトハナコ"_qs, u"06-1"_qs);
        test::addGuest(db, u"000003"_qs, u"鈴木"_qs, u"一郎"_qs, u"スズキイチロウ"_qs, u"03-2"_qs);
        test::addStay(db, u"000002"_qs, u"2024/02/10"_qs, u"2024/02/12"_qs);
    }
    void open() {
        // The grid is looked up only after the window is active; the helpers below dereference
        // list without a check.
        window = std::make_unique<GuestSearchWindow>();
        ASSERT_TRUE(test::waitForActive(*window));
        list = window->findChild<Grid*>(u"SP_USERLIST"_qs);
    }
    void search(const QString& name, const QString& kana = {}, const QString& tel = {}) {
        // All three fields are set each time, so an empty argument clears what the previous search
        // left. F3 is the search key.
        window->findChild<QLineEdit*>(u"TX_USRSIMEI"_qs)->setText(name);
        window->findChild<QLineEdit*>(u"TX_USRKANAX"_qs)->setText(kana);
        window->findChild<QLineEdit*>(u"TX_USRTELNO"_qs)->setText(tel);
        press(Qt::Key_F3);
    }
    QStringList listed() {
        QStringList rows;
        // Reads every cell, the hidden id column included, into "id|name|…" strings, sorted so the
        // grid's own order does not matter.
        for (int row = 1; row <= list->MaxRows(); ++row) {
            QStringList cells;
            for (int col = 1; col <= list->MaxCols(); ++col)
                cells << list->GetText(col, row);
            rows << cells.join(u'|');
        }
        rows.sort();
        return rows;
    }
    int rowOf(const QString& id) {
        // Grid rows count from 1, so 0 means the id is not listed.
        for (int row = 1; row <= list->MaxRows(); ++row) {
            if (list->GetText(1, row) == id)
                return row;
        }
        return 0;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<GuestSearchWindow> window;
    Grid* list = nullptr;
};

TEST_F(GuestSearchWindowTest, SearchListsTheGuestsWithTheirLastStay) {
    open();
    EXPECT_EQ(window->windowTitle(), u"顧客情報管理"_qs);
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions, QStringList({u"新規(F1)"_qs,
                                     u"編集(F2)"_qs,
                                     u"検索(F3)"_qs,
                                     u"削除(F4)"_qs,
                                     {},
                                     {},
                                     {},
                                     u"印刷(F8)"_qs,
                                     {},
                                     {},
                                     {},
                                     u"戻る(F12)"_qs}));
    QStringList headers;
    // Column 1 holds the id and is hidden, so the visible headers start at column 2.
    for (int col = 2; col <= list->MaxCols(); ++col)
        headers << list->columnHeader(col);
    EXPECT_EQ(headers, QStringList({u"顧客氏名"_qs, u"郵便番号"_qs, u"住所１"_qs, u"住所２"_qs,
                                    u"電話番号"_qs, u"最新の利用年月日"_qs}));
    EXPECT_TRUE(list->isColumnHiddenAt(1));
    EXPECT_EQ(list->MaxRows(), 0) << "the list starts empty";

    search(u"山"_qs);
    EXPECT_EQ(listed(),
              QStringList({u"000001|山田太郎|100-0005|東京都|千代田区丸の内|03-1|----/--/--"_qs,
                           u"000002|山本花子|100-0005|東京都|千代田区丸の内|06-1|2024/02/10"_qs}));
    // Conditions combine: 山 with telephone 03 leaves 山田 alone, and kana スズ finds only 鈴木.
    search(u"山"_qs, {}, u"03"_qs);
    EXPECT_EQ(listed().size(), 1);
    search({}, u"スズ"_qs);
    EXPECT_EQ(listed().size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    search(u"山'"_qs);
    EXPECT_EQ(list->MaxRows(), 0);
    // An apostrophe is searched, not an error; finding nothing is said.
    EXPECT_EQ(messages.texts(), QStringList{u"該当する顧客はありません。"_qs});
}

TEST_F(GuestSearchWindowTest, EditAndDeleteNeedAChosenGuest) {
    open();
    QStringList opened;
    // Records any dialog that opens. None should, because no row can be active before a search.
    test::ModalScript script([&](QDialog& dialog) {
        opened << dialog.objectName();
        return int(QDialog::Rejected);
    });
    press(Qt::Key_F2);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(),
              QStringList({u"編集対象が未選択です。"_qs, u"削除対象が未選択です。"_qs}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(GuestSearchWindowTest, EachKeyOpensTheGuestWindowInItsMode) {
    open();
    // An empty search lists all three guests, so that rows exist to choose.
    search({});
    QList<std::pair<RecordMode, QString>> seen;
    // Every modal here must be the guest window. Its mode and id are recorded, and it ends
    // Rejected so the register stays unchanged.
    test::ModalScript script([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), u"FR_USRMNTXX"_qs);
        if (auto* guest = qobject_cast<GuestWindow*>(&dialog))
            seen.append({guest->mode(), guest->guestId()});
        return int(QDialog::Rejected);
    });
    list->setActiveCell(2, rowOf(u"000003"_qs));
    press(Qt::Key_F2);
    list->setActiveCell(2, rowOf(u"000002"_qs));
    press(Qt::Key_F4);
    // F1 opens a new guest with an empty id, whatever row is active.
    press(Qt::Key_F1);
    emit list->doubleClickedAt(2, rowOf(u"000001"_qs));
    // Enter on a row opens it as F2 does, and leaves the cursor on it.
    list->setFocus();
    list->setActiveCell(2, rowOf(u"000002"_qs));
    press(Qt::Key_Return);
    EXPECT_EQ(list->activeRow(), rowOf(u"000002"_qs));
    EXPECT_EQ(seen, (QList<std::pair<RecordMode, QString>>{{RecordMode::Edit, u"000003"_qs},
                                                           {RecordMode::Delete, u"000002"_qs},
                                                           {RecordMode::New, QString()},
                                                           {RecordMode::Edit, u"000001"_qs},
                                                           {RecordMode::Edit, u"000002"_qs}}));
}

TEST_F(GuestSearchWindowTest, AfterADeleteTheListIsSearchedAgain) {
    open();
    search(u"山"_qs);
    list->setActiveCell(2, rowOf(u"000002"_qs));
    test::ModalScript script([&](QDialog& guest) {
        // Shown, as a modal run shows it; F5 of the guest window; both questions answered OK.
        EXPECT_TRUE(test::waitForActive(guest));
        // Button index 4 is F5, since index 0 is F1; in delete mode F5 deletes.
        static_cast<FunctionKeyForm&>(guest).functionButton(4)->click();
        return guest.result();
    });
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts().last(), u"正常に削除しました。"_qs);
    EXPECT_EQ(listed(),
              QStringList{u"000001|山田太郎|100-0005|東京都|千代田区丸の内|03-1|----/--/--"_qs});
    EXPECT_FALSE(window->changed()) << "the news stops here";
    // The only stay belonged to 000002 and went with it.
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_RIYOU"_qs), QStringList{u"0"_qs});
}

TEST_F(GuestSearchWindowTest, GuestListOpensInThePreviewOrIsToldEmpty) {
    // Only 000003 takes direct mail.
    db.exec(u"UPDATE T_KVX_USER SET DMSEND = 1 WHERE ID = '000003'"_qs);
    open();
    bool loaded = false;
    test::ModalScript script([&](QDialog& dialog) {
        // The modal must be the PDF preview; loaded records whether a document reached it.
        auto* preview = dynamic_cast<PdfPreviewDialog*>(&dialog);
        EXPECT_NE(preview, nullptr) << dialog.objectName().toStdString();
        loaded = preview && preview->isLoaded();
        return int(QDialog::Rejected);
    });
    press(Qt::Key_F8);
    EXPECT_TRUE(loaded) << messages.texts().join(u'\n').toStdString();
    const QStringList pdfs =
        QDir(appFolder() + u"output"_qs).entryList({u"顧客一覧表_*.pdf"_qs}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    QProcess text;
    // pdftotext with -layout writes the page text to standard output ("-"); the wait allows 30
    // seconds.
    text.start(u"pdftotext"_qs, {u"-layout"_qs, appFolder() + u"output/"_qs + pdfs[0], u"-"_qs});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    // The title, the page counter, the workbook name, the last-use header and values of two guests
    // must all appear in the text.
    for (const char16_t* expected : {u"顧客一覧表", u"- 1 / 1 ページ -", u"顧客一覧表.xlsx",
                                     u"最終利用日", u"山本花子", u"2024/02/10", u"スズキイチロウ"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(expected)))
            << QString::fromUtf16(expected).toStdString() << "\n"
            << page.toStdString();

    db.exec(u"DELETE FROM T_KVX_USER"_qs);
    // loaded is reset, so a preview opened by this second F8 would show. With the register empty,
    // only the message should come.
    loaded = false;
    press(Qt::Key_F8);
    EXPECT_EQ(messages.texts().last(), u"印刷対象データが存在しませんでした。"_qs);
    EXPECT_FALSE(loaded);
}

} // namespace
} // namespace kvx
