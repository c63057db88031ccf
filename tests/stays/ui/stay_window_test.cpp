// FR_RIYOMEIS driven by its keys on a real database: a stay entered and saved from the
// keyboard, repeat guests, the checks in order, the edit flags, line rows, item lists,
// receipted lines, two stays on one day, date moves, rollback and deletion.
#include "grid/grid.h"
#include "meals/meal_settings.h"
#include "meals/stay_meals.h"
#include "stays/charge_line_grid.h"
#include "stays/statement.h"
#include "stays/stay_guest_address.h"
#include "stays/stay_header_grid.h"
#include "stays/stay_window.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using HG = StayHeaderGrid;
using LG = ChargeLineGrid;
using test::press;

// The message a save that went through shows; tests look for it, or for its absence, to tell a
// completed save from a refused or rolled-back one.
const QString kSaved = QStringLiteral("正常に保存されました。");

// Each test opens a real StayWindow over the test database and drives it with key presses, while
// the scripted helpers below answer its messages and modal dialogs in place of a clerk.
class StayWindowTest : public ::testing::Test {
protected:
    // The window is hidden and destroyed here, in the destructor's body, so it goes before any
    // member is torn down, the database and the scripted helpers included.
    ~StayWindowTest() override {
        if (window) {
            window->hide();
            window.reset();
        }
    }
    void openNew() { openWindow(std::nullopt, RecordMode::New); }
    void open(RecordMode mode, const StayKey& key) { openWindow(key, mode); }
    // The third argument is the date the window takes for today: a new stay's check-in shows it,
    // and every expected check-out, night count and item month below counts from it. The header
    // pointer is read once the window is active, and each later call replaces the window, so
    // pointers taken from an earlier window must not be used after it.
    void openWindow(const std::optional<StayKey>& key, RecordMode mode) {
        window = std::make_unique<StayWindow>(key, mode, QDate(2026, 12, 12));
        ASSERT_TRUE(test::waitForActive(*window));
        header = window->headerGrid();
    }
    // k picks one of the four line grids in the order of their captions: lodging, food and drink,
    // non-taxed advances, and coupons and deposits.
    Grid& lines(int k) { return *window->lineGrid(k); }
    // The header grid has a single data row, row 1, so every header cell is addressed there.
    void typeHeader(int col, const QString& text) { test::typeIntoCell(*header, col, 1, text); }
    // Chooses a list entry by keyboard from whatever the cell holds now.
    void choose(Grid& grid, int col, int row, int index) {
        grid.setFocus();
        grid.setActiveCell(col, row);
        // Alt+Down opens the cell's list so the cell takes it up; the popup is closed again at
        // once, so the arrow keys that follow move the choice one entry per press on the closed
        // list, and Return commits it.
        press(Qt::Key_Down, Qt::AltModifier);
        // findChild takes the first list editor under the grid, if any; with none there, nothing
        // is closed.
        if (auto* combo = grid.findChild<QComboBox*>())
            combo->hidePopup();
        // Worked: from selection 2 to index 0 the first loop never runs and the second presses Up
        // twice; from 0 to index 3 the first loop presses Down three times.
        const int from = grid.TypeComboBoxCurSel(col, row);
        for (int i = from; i < index; ++i)
            press(Qt::Key_Down);
        for (int i = from; i > index; --i)
            press(Qt::Key_Up);
        press(Qt::Key_Return);
    }
    void chooseHeader(int col, int index) { choose(*header, col, 1, index); }
    // A line entered as a clerk does: item, quantity, receipt number.
    void enterLine(int k, int row, int item, const QString& quantity, int receipt) {
        // item and receipt are zero-based list indices, so receipt index 0 is receipt number 1.
        // The quantity is typed after the item, because choosing an item fills a default quantity
        // and the typed one must be the one that stays.
        test::chooseInCell(lines(k), LG::ColItemName, row, item);
        test::typeIntoCell(lines(k), LG::ColQuantity, row, quantity);
        test::chooseInCell(lines(k), LG::ColReceipt, row, receipt);
    }
    // Every guest made here has the same given name and no details but the telephone; later
    // expectations, such as the room clash question that prints surname and given name together,
    // rely on that fixed given name.
    void insertGuest(const QString& id, const QString& surname, const QString& tel) {
        db.exec(QStringLiteral("INSERT INTO T_KVX_USER (ID, NAME1, NAME2, TELNO) VALUES ('%1', "
                               "'%2', '太郎', '%3')")
                    .arg(id, surname, tel));
    }
    // Values go in by position for every column of T_KVX_RIYOU; only the guest id, the two dates
    // and the usage class vary, and all other values are fixed. The usage class is an int, so it
    // is filled into the fourth placeholder by its own arg call.
    void insertStay(const QString& id, const QString& in, const QString& out, int usage = 0) {
        db.exec(QStringLiteral(
                    "INSERT INTO T_KVX_RIYOU VALUES ('%1','0',#%2#,1,#%3#,'',2,0,%4,'',0,0,'',0,0,"
                    "'','','','','',#2026/12/01#,#2026/12/01#)")
                    .arg(id, in, out)
                    .arg(usage));
    }
    // kbn names the grid a line belongs to: lines inserted with '1' show under lodging and with
    // '2' under food and drink in the tests below. issued goes in unquoted, so the default is the
    // SQL NULL of a line with no receipt issued, and a #…# literal marks the line as already
    // receipted.
    void insertLine(const QString& id, const QString& in, const QString& out, const QString& kbn,
                    int lno, const QString& item, int price, int qty, int receipt,
                    const QString& issued = QStringLiteral("NULL")) {
        db.exec(QStringLiteral(
                    "INSERT INTO T_KVX_MEISAI VALUES ('%1',#%2#,#%3#,'%4',%5,'%6',%7,%8,%9,%10,"
                    "#2026/12/01#,#2026/12/01#)")
                    .arg(id, in, out, kbn)
                    .arg(lno)
                    .arg(item)
                    .arg(price)
                    .arg(qty)
                    .arg(receipt)
                    .arg(issued));
    }
    // Ordered by stay, kind and line number so that comparisons do not depend on the order the
    // window wrote rows in; each row comes back as its columns joined with '|', and a null issue
    // date reads "NULL".
    QStringList stayLines() {
        return db.rows(
            QStringLiteral("SELECT ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, RYOSYUNO, "
                           "RYOSYUDT FROM T_KVX_MEISAI ORDER BY ID, CKIDATE, KBN, LNO"));
    }
    QString label(QLabel* l) { return l->text(); }

    // The scripted messages record every text shown, in order, and answer each with the next
    // queued result; as the first save test shows, a question with nothing queued takes its
    // default button.
    test::TestDatabase db;
    test::ScriptedMessages messages;
    // A saved stay that has begun asks to complete its register; Yes opens the register
    // window, which these tests close at once.
    QStringList registerWindows;
    // Every modal dialog shown while this script lives has its object name recorded and is
    // rejected at once, so a save that opens the register never waits on it.
    test::ModalScript closeRegister{[this](QDialog& dialog) {
        registerWindows << dialog.objectName();
        return int(QDialog::Rejected);
    }};
    std::unique_ptr<StayWindow> window;
    // Set by each openWindow; it points into the current window and is not valid once that window
    // is gone.
    Grid* header = nullptr;
};

TEST_F(StayWindowTest, ShowsItsCaptionsHeadersAndKeys) {
    openNew();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("利用明細入力"));
    QStringList headers;
    for (int col = HG::ColKind; col <= HG::ColStaffName; ++col)
        headers << header->columnHeader(col);
    EXPECT_EQ(headers.join(u' '),
              QStringLiteral(
                  "種別 宿泊者（姓） 宿泊者（名） 電話番号 チェックイン日 チェックアウト日 泊数 "
                  "大人人数 子供人数 利用区分 部屋 入込 交通手段 送迎 担当"));
    // These hidden columns hold the ids behind the guest, room, usage and staff names the clerk
    // sees; later tests read the guest and room ids from them.
    for (int col : {HG::ColGuestId, HG::ColRoomId, HG::ColUsageId, HG::ColStaffId})
        EXPECT_TRUE(header->isColumnHiddenAt(col)) << col;
    // A new stay starts as the new-guest kind, with check-in on the window's date.
    EXPECT_EQ(header->GetText(HG::ColKind, 1), QStringLiteral("新規"));
    EXPECT_EQ(header->GetText(HG::ColCheckIn, 1), QStringLiteral("2026/12/12"));
    QStringList captions;
    for (int k = 0; k < 4; ++k) {
        captions << window->findChild<QLabel*>(QStringLiteral("LB_SYUKUHAK_%1").arg(k))->text();
        // Each of the four grids keeps a subtotal row at kSubtotalRow, labelled in the item
        // column.
        EXPECT_EQ(lines(k).GetText(LG::ColItemName, LG::kSubtotalRow), QStringLiteral("小計"));
    }
    EXPECT_EQ(captions, QStringList({QStringLiteral("宿泊等の料金　（Ctrl+↑↓で明細を移動）"),
                                     QStringLiteral("飲食利用料金　（Ctrl+↑↓で明細を移動）"),
                                     QStringLiteral("立替金等（非課税）　（Ctrl+↑↓で明細を移動）"),
                                     QStringLiteral("クーポン予約金等　（Ctrl+↑↓で明細を移動）")}));
    EXPECT_EQ(lines(0).columnHeader(LG::ColReceipt), QStringLiteral("領No"));
    // functionButton takes a zero-based index, so index 4 is the F5 button and index 7 the F8 one.
    EXPECT_EQ(window->functionButton(4)->text(), QStringLiteral("保存(F5)"));
    EXPECT_EQ(window->functionButton(7)->text(), QStringLiteral("領収書印刷(F8)"));
    EXPECT_FALSE(window->functionButton(6)->isEnabled()); // nothing issued yet
}

TEST_F(StayWindowTest, ANewStayIsEnteredAndSavedFromTheKeyboardUnderGuest000001) {
    openNew();
    // The cursor starts on the surname; Enter walks on through the header.
    EXPECT_EQ(header->activeCol(), HG::ColSurname);
    // The cursor already sits on the surname, so the text goes in without choosing a cell; the
    // Enter after it passes the given name untouched, and that name stays empty.
    test::typeText(QStringLiteral("山田"));
    press(Qt::Key_Return);
    EXPECT_EQ(header->activeCol(), HG::ColGivenName);
    typeHeader(HG::ColTelephone, QStringLiteral("0312345678"));
    // Check-out follows as check-in plus the night count: two nights put it two days after
    // check-in.
    typeHeader(HG::ColNights, QStringLiteral("2"));
    EXPECT_EQ(header->GetText(HG::ColCheckOut, 1), QStringLiteral("2026/12/14"));
    EXPECT_EQ(header->GetText(HG::ColUsageName, 1), QStringLiteral("一般宿泊")); // nights reset it
    typeHeader(HG::ColAdults, QStringLiteral("2"));
    enterLine(0, 1, 0, QStringLiteral("4"), 0); // 1泊2食（大人） 15,000 × 4 on receipt 1
    enterLine(1, 1, 0, QStringLiteral("3"), 0); // ビール 700 × 3
    enterLine(2, 1, 1, QStringLiteral("1"), 1); // タクシー代立替 on receipt 2
    // The price is typed after the item is chosen, because choosing an item fills in its list
    // price and would overwrite a price typed first.
    test::typeIntoCell(lines(2), LG::ColPrice, 1, QStringLiteral("2500"));
    enterLine(3, 1, 0, QStringLiteral("1"), 0); // 予約金
    test::typeIntoCell(lines(3), LG::ColPrice, 1, QStringLiteral("10000"));
    EXPECT_EQ(lines(0).GetText(LG::ColAmount, 1), QStringLiteral("60000"));
    EXPECT_EQ(label(window->receiptTotal(0)), QStringLiteral("52,100")); // 60,000 + 2,100 − 10,000
    EXPECT_EQ(label(window->receiptTotal(1)), QStringLiteral("2,500"));
    EXPECT_EQ(label(window->sumFigure(2)), QStringLiteral("6,210"));      // 10 % of 62,100
    EXPECT_EQ(label(window->receiptFigure(0, 4)), QStringLiteral("600")); // bath tax: 4 × 150
    // Worked: the taxable lines make 60,000 + 2,100 = 62,100; tax adds 6,210 and bath tax 600, the
    // advance adds 2,500 and the deposit takes 10,000 off, so 62,100 + 6,210 + 600 + 2,500 −
    // 10,000 = 61,410.
    EXPECT_EQ(label(window->totalLabel()), QStringLiteral("61,410"));
    // The first addressee box belongs to receipt number 1; the save stores it in RYOSYUNM1, as the
    // query below shows.
    window->addressee(0)->setFocus();
    test::typeText(QStringLiteral("山田商事"));
    press(Qt::Key_F5);
    // The stay has begun and its register holds only what the header knows of the guest:
    // asked, and Yes (the default) opens the register.
    EXPECT_EQ(messages.texts(),
              QStringList({kSaved, QStringLiteral("宿泊者名簿に未記入の項目があります。\n"
                                                  "　1人目 山田：住所\n"
                                                  "　宿泊者 2名のうち 1名分の記入しかありません\n"
                                                  "宿泊者名簿の入力に戻りますか？")}));
    // Button index 0 is the default of the register question, so with nothing queued the question
    // opened the register.
    EXPECT_EQ(messages.shown().last().defaultButton, 0);
    // The closeRegister script rejected that window at once and kept its object name.
    EXPECT_EQ(registerWindows, QStringList({QStringLiteral("FR_MEIBOXXX")}));
    // changed() reports that the window has written to the database, even though the register it
    // opened was closed unfinished.
    EXPECT_TRUE(window->changed());
    // On an empty guest table the new guest gets the first id; its given name is empty because
    // Enter passed over that cell.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, NAME1, NAME2, TELNO FROM T_KVX_USER")),
              QStringList({QStringLiteral("000001|山田||0312345678")}));
    EXPECT_EQ(db.rows(QStringLiteral(
                  "SELECT ID, KBN, CKIDATE, HAKUSU, CKODATE, NINZU1, SOKYAKU, RYOSYUNM1 "
                  "FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("000001|0|2026/12/12|2|2026/12/14|2|0|山田商事")}));
    // One line was entered in each of the four grids, so four rows.
    EXPECT_EQ(stayLines().size(), 4);

    // A second F5 updates the same stay: no second guest, no second stay.
    typeHeader(HG::ColAdults, QStringLiteral("3"));
    press(Qt::Key_F5);
    // The count stays 1: the window keeps the guest and stay it stored and updates them on a
    // second save rather than inserting again.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_USER")),
              QStringList({QStringLiteral("1")}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, KBN, NINZU1 FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("000001|0|3")}));

    // Reopened in edit mode: the same lines and totals.
    window->close();
    open(RecordMode::Edit, {QStringLiteral("000001"), QDate(2026, 12, 12), QDate(2026, 12, 14)});
    EXPECT_EQ(header->GetText(HG::ColSurname, 1), QStringLiteral("山田"));
    EXPECT_EQ(lines(1).GetText(LG::ColItemName, 1), QStringLiteral("ビール（中瓶）"));
    EXPECT_EQ(lines(2).GetText(LG::ColPrice, 1), QStringLiteral("2500"));
    EXPECT_EQ(label(window->totalLabel()), QStringLiteral("61,410"));
    // What the clerk reads is what the two receipts will print.
    const StayKey key{QStringLiteral("000001"), QDate(2026, 12, 12), QDate(2026, 12, 14)};
    // Worked: receipt 2 holds only the 2,500 advance and receipt 1 the rest, 58,910; together they
    // make the window's 61,410.
    Currency printed;
    for (int receipt : {1, 2}) {
        const std::optional<Statement> statement = ComputeStatement(key, receipt);
        ASSERT_TRUE(statement);
        // Figure index 5 of a receipt is its grand total, the same figure that receipt's statement
        // prints.
        EXPECT_EQ(label(window->receiptFigure(receipt - 1, 5)),
                  FormatYen(statement->bill.grandTotal));
        printed += statement->bill.grandTotal;
    }
    EXPECT_EQ(label(window->totalLabel()), FormatYen(printed));
    EXPECT_EQ(window->addressee(0)->text(), QStringLiteral("山田商事"));
}

TEST_F(StayWindowTest, AListCellIsChosenByTypingAndWalkedOnWithEnter) {
    openNew();
    // The usage class is chosen first because the item lists depend on it, as the test on items
    // per usage class shows.
    chooseHeader(HG::ColUsageName, 0);
    Grid& drinks = lines(1);
    drinks.setFocus();
    drinks.setActiveCell(LG::ColItemName, 1);
    // One typed kana picks the first entry beginning with it; the Enter that follows takes the
    // item and fills its price.
    test::typeText(QStringLiteral("ソ"));
    press(Qt::Key_Return);
    EXPECT_EQ(drinks.GetText(LG::ColItemName, 1), QStringLiteral("ソフトドリンク"));
    EXPECT_EQ(drinks.GetText(LG::ColPrice, 1), QStringLiteral("400"));
    // Enter walks on over the cells that take input: price, quantity, receipt number.
    EXPECT_EQ(drinks.activeCol(), LG::ColPrice);
    // Enter on the filled price keeps it and moves on to the quantity.
    press(Qt::Key_Return);
    test::typeText(QStringLiteral("3"));
    press(Qt::Key_Return);
    EXPECT_EQ(drinks.activeCol(), LG::ColReceipt);
    // In the receipt cell the number is typed rather than picked from the list.
    test::typeText(QStringLiteral("1"));
    press(Qt::Key_Return);
    // Worked: 400 × 3 = 1,200; after the receipt cell, Enter starts the next row at its item cell.
    EXPECT_EQ(drinks.GetText(LG::ColAmount, 1), QStringLiteral("1200"));
    EXPECT_EQ(drinks.GetText(LG::ColReceipt, 1), QStringLiteral("1"));
    EXPECT_EQ(drinks.activeCol(), LG::ColItemName);
    EXPECT_EQ(drinks.activeRow(), 2);
    // From the header's last cell Enter goes on to the first line grid.
    header->setFocus();
    header->setActiveCell(HG::ColStaffName, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), &lines(0));
}

TEST_F(StayWindowTest, ARepeatGuestIsTakenOverWhenTheSurnameIsLeft) {
    insertGuest(QStringLiteral("000007"), QStringLiteral("佐藤"), QStringLiteral("0551234567"));
    openNew();
    // The telephone goes in first, so the search made on leaving the surname has both conditions,
    // and exactly one stored guest matches them.
    typeHeader(HG::ColTelephone, QStringLiteral("0551234567"));
    messages.answer(MsgResult::Ok);
    // Only the surname's first character is typed; the taken-over guest's full names replace it.
    typeHeader(HG::ColSurname, QStringLiteral("佐"));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(
        QStringLiteral("過去に利用のある顧客情報が見つかりました。")));
    EXPECT_EQ(header->GetText(HG::ColKind, 1), QStringLiteral("リピータ"));
    EXPECT_EQ(header->GetText(HG::ColSurname, 1), QStringLiteral("佐藤"));
    EXPECT_EQ(header->GetText(HG::ColGivenName, 1), QStringLiteral("太郎"));
    // Check-out on the check-in day gives zero nights, so the usage class chosen next is not
    // reset.
    typeHeader(HG::ColCheckOut, QStringLiteral("2026/12/12"));
    // The entry at index 1 stores usage class 1, as the SOKYAKU value checked below shows.
    chooseHeader(HG::ColUsageName, 1);
    messages.clear();
    // Two answers are queued for the save: Ok to the saved message, then No to the register
    // question, so no register window opens.
    messages.answer(MsgResult::Ok);
    messages.answer(MsgResult::No); // the register is left as it is
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().first(), kSaved);
    EXPECT_TRUE(registerWindows.isEmpty());
    // Still one guest row: the stay is written under the taken-over id, with kind 1 where a new
    // guest's stay has 0.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_USER")),
              QStringList({QStringLiteral("1")}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, KBN, SOKYAKU FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("000007|1|1")}));
}

TEST_F(StayWindowTest, SeveralMatchingGuestsAreNotTakenOver) {
    insertGuest(QStringLiteral("000001"), QStringLiteral("佐藤"), QStringLiteral("0551234567"));
    insertGuest(QStringLiteral("000002"), QStringLiteral("佐野"), QStringLiteral("0551234567"));
    openNew();
    // Whatever the surname alone shows is cleared, so only what the telephone and F9 bring is
    // compared.
    typeHeader(HG::ColSurname, QStringLiteral("佐"));
    messages.clear();
    typeHeader(HG::ColTelephone, QStringLiteral("0551234567"));
    // Leaving the telephone and pressing F9 each end in the same message, because both searches
    // find two guests for the shared telephone and surname start.
    press(Qt::Key_F9);
    const QString several =
        QStringLiteral("入力中の氏名・電話番号での検索結果が複数存在します。\r\n"
                       "検索のための条件をもう少し詳しく入力してください。");
    EXPECT_EQ(messages.texts(), QStringList({several, several}));
    // With more than one match no guest is taken over: no id is set and the kind stays new.
    EXPECT_EQ(header->GetText(HG::ColGuestId, 1), QString());
    EXPECT_EQ(header->GetText(HG::ColKind, 1), QStringLiteral("新規"));
}

// A new guest's address is typed under the header, between the telephone and the dates, and
// registered with the guest; a registered guest's is shown only.
TEST_F(StayWindowTest, ANewGuestsAddressIsEnteredAtTheDeskWithEnterLookingUpTheCode) {
    db.exec(
        QStringLiteral("INSERT INTO T_POSTDIC VALUES ('1000005', '東京都', '千代田区', '丸の内')"));
    openNew();
    StayGuestAddress& address = *window->guestAddress();
    // Looks up a line edit of the address panel by its object name.
    const auto field = [&](const char* name) {
        return address.findChild<QLineEdit*>(QLatin1String(name));
    };
    auto* prefecture = address.findChild<QComboBox*>(QStringLiteral("CB_USRADRS1"));
    test::typeText(QStringLiteral("山田"));
    // Two Enters: from the surname past the empty given name to the telephone.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    test::typeText(QStringLiteral("0312345678"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), field("TX_POSTNOXX")) << "after the telephone";
    test::typeText(QStringLiteral("1000005"));
    // Enter on the postal code looks it up in T_POSTDIC: the prefecture is chosen in the list, the
    // city and town are joined into the second line, and the cursor goes on to the third line.
    press(Qt::Key_Return);
    EXPECT_EQ(prefecture->currentText(), QStringLiteral("東京都"));
    EXPECT_EQ(field("TX_USRADRS2")->text(), QStringLiteral("千代田区丸の内"));
    EXPECT_EQ(QApplication::focusWidget(), field("TX_USRADRS3"));
    test::typeText(QStringLiteral("1-1"));
    press(Qt::Key_Return);
    // Enter on the last address line returns to the header at the check-in cell.
    EXPECT_EQ(QApplication::focusWidget(), header) << "on to the dates";
    EXPECT_EQ(header->activeCol(), HG::ColCheckIn);
    // Address typing counts as an edit of the stay, unlike an addressee box in a later test.
    EXPECT_TRUE(window->IsStayEdited());
    // Shift+Tab from the code goes back to the telephone.
    field("TX_POSTNOXX")->setFocus();
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(header->activeCol(), HG::ColTelephone);

    // More than the guest record takes is refused, and nothing is written.
    field("TX_USRADRS3")->setText(QString(26, u'丁'));
    typeHeader(HG::ColNights, QStringLiteral("1"));
    typeHeader(HG::ColAdults, QStringLiteral("2"));
    press(Qt::Key_F5);
    // The length check comes before anything is written, so the guest table is still empty.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(
                                    "住所３の入力可能な文字数（全角25文字以内）を超過してます。")});
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_USER")),
              QStringList{QStringLiteral("0")});
    field("TX_USRADRS3")->setText(QStringLiteral("1-1"));
    messages.clear();
    messages.answer(MsgResult::Ok);
    messages.answer(MsgResult::No); // the register's question: left as it is
    press(Qt::Key_F5);
    // The postal code is stored with a hyphen after its third digit, and the prefecture and both
    // address lines go into the guest's ADRS columns.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT NAME1, POSTNO, ADRS1, ADRS2, ADRS3, TELNO FROM "
                                     "T_KVX_USER")),
              QStringList{QStringLiteral("山田|100-0005|東京都|千代田区丸の内|1-1|0312345678")});
    // The register's first line has it, so only the party's second person is asked for.
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("宿泊者名簿に未記入の項目があります。\n"
                             "　宿泊者 2名のうち 1名分の記入しかありません\n"
                             "宿泊者名簿の入力に戻りますか？"));
    EXPECT_FALSE(field("TX_POSTNOXX")->isEnabled()) << "registered: kept in the guest record";

    // A registered guest's address is shown, not typed; Enter at the telephone goes on.
    window.reset();
    // The guest saved above holds 000001, so this one goes in as 000002 with only a prefecture
    // set.
    insertGuest(QStringLiteral("000002"), QStringLiteral("佐野"), QStringLiteral("0551234567"));
    db.exec(QStringLiteral("UPDATE T_KVX_USER SET ADRS1 = '山梨県' WHERE ID = '000002'"));
    openNew();
    // The surname goes in first this time; leaving the telephone then completes the search and
    // asks the question answered Ok.
    typeHeader(HG::ColSurname, QStringLiteral("佐野"));
    messages.clear();
    messages.answer(MsgResult::Ok); // taken from the earlier stay
    typeHeader(HG::ColTelephone, QStringLiteral("0551234567"));
    // The taken-over guest's prefecture shows in the panel, but the panel stays closed, so Enter
    // at the telephone goes straight on.
    EXPECT_EQ(window->guestAddress()->findChild<QComboBox*>()->currentText(),
              QStringLiteral("山梨県"));
    EXPECT_FALSE(window->guestAddress()->isOpen());
}

TEST_F(StayWindowTest, AChosenItemBringsItsQuantityAndTheReceiptNumberAbove) {
    openNew();
    typeHeader(HG::ColNights, QStringLiteral("2"));
    typeHeader(HG::ColAdults, QStringLiteral("3"));
    test::chooseInCell(lines(0), LG::ColItemName, 1, 0); // lodging for adults: 3 × 2 nights
    // A lodging item's quantity defaults to adults × nights: 3 × 2 = 6.
    EXPECT_EQ(lines(0).GetText(LG::ColQuantity, 1), QStringLiteral("6"));
    EXPECT_EQ(lines(0).TypeComboBoxCurSel(LG::ColReceipt, 1), 0);
    test::chooseInCell(lines(0), LG::ColReceipt, 1, 1);
    // A new row takes the receipt of the row above, index 1 here, rather than the first entry.
    test::chooseInCell(lines(0), LG::ColItemName, 2, 0);
    EXPECT_EQ(lines(0).TypeComboBoxCurSel(LG::ColReceipt, 2), 1) << "the number of the line above";
    test::chooseInCell(lines(1), LG::ColItemName, 1, 0); // a drink
    // A drink defaults to one unit.
    EXPECT_EQ(lines(1).GetText(LG::ColQuantity, 1), QStringLiteral("1"));
    // A quantity typed first is kept.
    test::typeIntoCell(lines(1), LG::ColQuantity, 2, QStringLiteral("4"));
    test::chooseInCell(lines(1), LG::ColItemName, 2, 0);
    EXPECT_EQ(lines(1).GetText(LG::ColQuantity, 2), QStringLiteral("4"));

    // Ctrl+↓ and Ctrl+↑ go from grid to grid, to the first row without an item; the header
    // comes before the first and after the last.
    lines(0).setFocus();
    // Ctrl+Down lands on row 3 of the drinks, the first row without an item, since rows 1 and 2
    // hold one.
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), &lines(1));
    EXPECT_EQ(lines(1).activeRow(), 3);
    // Two Ctrl+Up: drinks to lodging, then lodging to the header.
    press(Qt::Key_Up, Qt::ControlModifier);
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), header) << "from the first, back to the header";
    // The header keeps its cursor where the earlier typing left it, on the children cell just past
    // the adults.
    EXPECT_EQ(header->activeCol(), HG::ColChildren) << "on the cell it was left at";
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), &lines(3)) << "from the header, round to the last";
    // The empty coupon grid opens at row 1.
    EXPECT_EQ(lines(3).activeRow(), 1);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), header);
    // Ctrl+Home from any grid, typing or not, to the header's first cell to type.
    for (int k : {1, 3}) {
        lines(k).setFocus();
        lines(k).setActiveCell(LG::ColQuantity, 2);
        // A quantity is left open in the editor; the check below shows Ctrl+Home commits it rather
        // than dropping it.
        test::typeText(QStringLiteral("5"));
        press(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), header) << k;
        EXPECT_EQ(header->activeCol(), HG::ColSurname) << k;
        EXPECT_EQ(lines(k).GetText(LG::ColQuantity, 2), QStringLiteral("5")) << k;
    }
    // From the header, in the middle of typing a cell, down to the lodging lines.
    header->setFocus();
    header->setActiveCell(HG::ColArrival, 1);
    test::typeText(QStringLiteral("15"));
    // The arrival text is still being typed; it is kept, and the lodging grid opens at row 3,
    // below its two filled rows.
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), &lines(0));
    EXPECT_EQ(lines(0).activeRow(), 3);
    EXPECT_EQ(header->GetText(HG::ColArrival, 1), QStringLiteral("15"));
}

// Taken from the open list (Alt+↓, ↓, Enter), an item leaves the cursor on the price, the
// next cell that takes input, with its quantity filled; no second Enter is needed.
TEST_F(StayWindowTest, AnItemTakenFromTheOpenListMovesTheCursorOn) {
    openNew();
    chooseHeader(HG::ColUsageName, 0);
    Grid& drinks = lines(1);
    drinks.setFocus();
    drinks.setActiveCell(LG::ColItemName, 1);
    // This time the real popup is left open and keys go to its view.
    press(Qt::Key_Down, Qt::AltModifier);
    auto* list = drinks.findChild<QComboBox*>();
    ASSERT_TRUE(list);
    // The popup may become visible only once events are processed, so the loop waits in 20 ms
    // slices for at most three seconds.
    const QDeadlineTimer shown(3000);
    while (!list->view()->isVisible() && !shown.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(list->view()->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    // Lets the grid take up the choice before it is read back.
    QApplication::processEvents();
    const int chosen = drinks.TypeComboBoxCurSel(LG::ColItemName, 1);
    ASSERT_GE(chosen, 0);
    // Compared with the list entry at the chosen index, so the test does not depend on what the
    // list holds.
    EXPECT_EQ(drinks.GetText(LG::ColItemName, 1),
              drinks.comboList(LG::ColItemName, 1).value(chosen));
    EXPECT_FALSE(drinks.isEditing());
    EXPECT_EQ(drinks.activeCol(), LG::ColPrice);
    EXPECT_EQ(drinks.GetText(LG::ColQuantity, 1), QStringLiteral("1"));
    // The arrow keys on the closed list only change the choice; the cursor stays.
    drinks.setActiveCell(LG::ColItemName, 2);
    test::typeText(QStringLiteral("ソ"));
    // Down on the closed list after typing moves the choice, not the cursor.
    press(Qt::Key_Down);
    EXPECT_EQ(drinks.activeCol(), LG::ColItemName);
}

// A new guest typed through the input method gets the reading of both names, as from the
// guest window; a guest typed without conversion is stored without one.
TEST_F(StayWindowTest, ANewGuestKeepsTheReadingOfItsNames) {
    // Sends the reading and then the converted form as preedit text, then commits the converted
    // form, as an input method does while the clerk converts; the window takes the reading from
    // the preedit.
    const auto convert = [](const QString& kana, const QString& converted) {
        QWidget* editor = QApplication::focusWidget();
        for (const QString& preedit : {kana, converted}) {
            QInputMethodEvent event(preedit, {});
            QApplication::sendEvent(editor, &event);
        }
        QInputMethodEvent commit;
        commit.setCommitString(converted);
        QApplication::sendEvent(editor, &commit);
    };
    const auto typeName = [&](int col, const QString& kana, const QString& converted) {
        header->setFocus();
        header->setActiveCell(col, 1);
        // Typing x and deleting it opens the cell's editor empty, so the input method events reach
        // an editor.
        test::typeText(QStringLiteral("x")); // opens the cell's editor
        press(Qt::Key_Backspace);
        convert(kana, converted);
        press(Qt::Key_Return);
    };
    openNew();
    typeName(HG::ColSurname, QStringLiteral("やまだ"), QStringLiteral("山田"));
    typeName(HG::ColGivenName, QStringLiteral("はなこ"), QStringLiteral("花子"));
    // Retyped with another conversion: the new reading replaces the old one.
    typeName(HG::ColGivenName, QStringLiteral("たろう"), QStringLiteral("太郎"));
    typeHeader(HG::ColTelephone, QStringLiteral("0312345678"));
    typeHeader(HG::ColNights, QStringLiteral("1"));
    typeHeader(HG::ColAdults, QStringLiteral("1"));
    messages.answer(MsgResult::Ok);
    messages.answer(MsgResult::No); // the register's question: left as it is
    press(Qt::Key_F5);
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.texts().first(), kSaved);
    // The reading is stored in katakana and joins surname and given name; only the last conversion
    // of the given name counts.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT NAME1, NAME2, KANA FROM T_KVX_USER")),
              QStringList({QStringLiteral("山田|太郎|ヤマダタロウ")}));
    // The guest is found by that reading.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID FROM T_KVX_USER WHERE KANA LIKE 'ヤマダ%'")),
              QStringList({QStringLiteral("000001")}));
}

TEST_F(StayWindowTest, ChecksComeInOrderAndNothingIsWritten) {
    openNew();
    // Each act puts right what the previous message named and leaves the next check failing, so
    // the messages come in the order the window checks.
    struct Step {
        std::function<void()> act;
        QString message;
    } steps[] = {
        {[] {}, QStringLiteral("顧客名が未入力です。")},
        {[&] {
             typeHeader(HG::ColSurname, QStringLiteral("鈴木"));
             // SetText writes an impossible month directly into the cell, past the editor.
             header->SetText(HG::ColCheckIn, 1, QStringLiteral("2026/13/01"));
         },
         QStringLiteral("チェックイン日付が未入力か不正な値です。")},
        {[&] { typeHeader(HG::ColCheckIn, QStringLiteral("2026/12/12")); },
         QStringLiteral("チェックアウト日付が未入力か不正な値です。")},
        {[&] { typeHeader(HG::ColCheckOut, QStringLiteral("2026/12/12")); },
         QStringLiteral("送客区分が未選択です。")},
        {[&] {
             chooseHeader(HG::ColUsageName, 0);
             // Row 2 of the drinks is used and row 1 left empty; the empty row brings no message
             // of its own.
             test::chooseInCell(lines(1), LG::ColItemName, 2, 1);
             // The defaults a chosen item brings, taken away again.
             EXPECT_EQ(lines(1).GetText(LG::ColQuantity, 2), QStringLiteral("1"));
             EXPECT_EQ(lines(1).TypeComboBoxCurSel(LG::ColReceipt, 2), 0);
             // Both defaults are taken away so the first line check, the quantity, is the one that
             // fails.
             lines(1).SetText(LG::ColQuantity, 2, QString());
             lines(1).setTypeComboBoxCurSel(LG::ColReceipt, 2, -1);
         },
         QStringLiteral("飲食科目 : 2行目の数量が未入力です。")},
        {[&] {
             test::typeIntoCell(lines(1), LG::ColQuantity, 2, QStringLiteral("2"));
             // Price and amount are emptied after the quantity is typed, since typing the quantity
             // would recompute the amount.
             lines(1).SetText(LG::ColPrice, 2, QString());
             lines(1).SetText(LG::ColAmount, 2, QString());
         },
         QStringLiteral("飲食科目 : 2行目の単価が未入力です。")},
        {[&] { lines(1).SetText(LG::ColPrice, 2, QStringLiteral("800")); },
         QStringLiteral("飲食科目 : 2行目の金額が未入力です。")},
        {[&] { test::typeIntoCell(lines(1), LG::ColPrice, 2, QStringLiteral("900")); },
         QStringLiteral("飲食科目 : 2行目の領収書Noが未入力です。")},
    };
    // Messages are cleared before each F5, so each press must show exactly one message.
    for (Step& step : steps) {
        step.act();
        messages.clear();
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({step.message}));
    }
    // The last step still fails, so neither the stay nor the guest was written at any point.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("0")}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_USER")),
              QStringList({QStringLiteral("0")}));
}

TEST_F(StayWindowTest, AnAddresseeEditIsSavedButDoesNotCountAsUnsaved) {
    insertGuest(QStringLiteral("000003"), QStringLiteral("田中"), QString());
    insertStay(QStringLiteral("000003"), QStringLiteral("2026/12/11"),
               QStringLiteral("2026/12/13"));
    open(RecordMode::Edit, {QStringLiteral("000003"), QDate(2026, 12, 11), QDate(2026, 12, 13)});
    // The third addressee box, stored in RYOSYUNM3.
    window->addressee(2)->setFocus();
    test::typeText(QStringLiteral("田中様"));
    // An addressee edit does not mark the stay as edited.
    EXPECT_FALSE(window->IsStayEdited());
    press(Qt::Key_F5);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT RYOSYUNM3 FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("田中様")}));
    // Typed after the save and left unsaved; F12 then closes without the unsaved question, since
    // addressee edits do not count.
    window->addressee(2)->setFocus();
    test::typeText(QStringLiteral("御中"));
    messages.clear();
    press(Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StayWindowTest, TheUnsavedQuestionKeepsTheWindowOnCancel) {
    openNew();
    typeHeader(HG::ColSurname, QStringLiteral("鈴木"));
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F12);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(messages.texts().first().startsWith(
        QStringLiteral("未保存の修正済みデータが存在しますが")));
    // Ok on the same question closes the window without saving.
    messages.answer(MsgResult::Ok);
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StayWindowTest, NightsZeroKeepTheUsageClassOneOrMoreResetIt) {
    openNew();
    chooseHeader(HG::ColUsageName, 2); // 日帰り
    typeHeader(HG::ColCheckOut, QStringLiteral("2026/12/12"));
    // Check-out on the check-in day gives zero nights, and zero keeps the day-trip class.
    EXPECT_EQ(header->GetText(HG::ColNights, 1), QStringLiteral("0"));
    EXPECT_EQ(header->GetText(HG::ColUsageName, 1), QStringLiteral("日帰り"));
    // Eight digits without separators are read as a date and shown with slashes.
    typeHeader(HG::ColCheckOut, QStringLiteral("20261213"));
    EXPECT_EQ(header->GetText(HG::ColCheckOut, 1), QStringLiteral("2026/12/13"));
    EXPECT_EQ(header->GetText(HG::ColNights, 1), QStringLiteral("1"));
    EXPECT_EQ(header->GetText(HG::ColUsageName, 1), QStringLiteral("一般宿泊"));
    // The reset sets the hidden usage id to 0 as well.
    EXPECT_EQ(header->GetText(HG::ColUsageId, 1), QStringLiteral("0"));
}

TEST_F(StayWindowTest, ItemsAreOfferedForTheUsageClassAndMonthOnly) {
    // Only for class 1 (団体); only in June; for every class and month.
    db.exec(
        QStringLiteral("UPDATE T_KVX_KOMOKU SET SOKYAKU = '1' WHERE KBN = '2' AND ID = '000001'"));
    db.exec(
        QStringLiteral("UPDATE T_KVX_KOMOKU SET YUKOMON12 = 0 WHERE KBN = '2' AND ID = '000002'"));
    openNew();
    // Class 0 leaves item 000001 out; item 000002 is missing from both lists because the window's
    // date falls in the twelfth month.
    chooseHeader(HG::ColUsageName, 0);
    EXPECT_EQ(lines(1).comboList(LG::ColItemName, 1),
              QStringList({QStringLiteral("ソフトドリンク"), QStringLiteral("追加料理")}));
    chooseHeader(HG::ColUsageName, 1);
    // Class 1 brings item 000001 back as the first entry.
    EXPECT_EQ(lines(1).comboList(LG::ColItemName, 1),
              QStringList({QStringLiteral("ビール（中瓶）"), QStringLiteral("ソフトドリンク"),
                           QStringLiteral("追加料理")}));
}

TEST_F(StayWindowTest, ALineClearedFromTheMiddleKeepsTheOtherNumbersAndReloadCompacts) {
    openNew();
    typeHeader(HG::ColSurname, QStringLiteral("高橋"));
    typeHeader(HG::ColCheckOut, QStringLiteral("2026/12/12"));
    chooseHeader(HG::ColUsageName, 0);
    // Rows 1 to 3 take list entries 0 to 2, one unit each, on receipt 1.
    for (int row = 1; row <= 3; ++row)
        enterLine(1, row, row - 1, QStringLiteral("1"), 0);
    lines(1).setFocus();
    lines(1).setActiveCell(LG::ColItemName, 2);
    messages.answer(MsgResult::Ok);
    // F1 clears the line at the cursor's row once the question is answered Ok.
    press(Qt::Key_F1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("飲食項目2行目を削除してもよろしいですか？"));
    EXPECT_EQ(lines(1).GetText(LG::ColItemName, 2), QString());
    EXPECT_EQ(lines(1).GetText(LG::ColAmount, LG::kSubtotalRow),
              QStringLiteral("1100")); // 700 + 400
    press(Qt::Key_F5);
    // The remaining lines keep numbers 1 and 3; the save does not renumber them.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT LNO, KAMOKU FROM T_KVX_MEISAI ORDER BY LNO")),
              QStringList({QStringLiteral("1|000001"), QStringLiteral("3|000003")}));
    window->close();
    open(RecordMode::Edit, {QStringLiteral("000001"), QDate(2026, 12, 12), QDate(2026, 12, 12)});
    // Reopened, the rows are filled in line-number order from row 1, so the gap closes.
    EXPECT_EQ(lines(1).GetText(LG::ColItemName, 1), QStringLiteral("ビール（中瓶）"));
    EXPECT_EQ(lines(1).GetText(LG::ColItemName, 2), QStringLiteral("ソフトドリンク"));
    EXPECT_EQ(lines(1).GetText(LG::ColItemName, 3), QString());
}

TEST_F(StayWindowTest, ReceiptedLinesAreNotShownAndNotTouchedByASave) {
    const QString id = QStringLiteral("000004");
    insertGuest(id, QStringLiteral("伊藤"), QString());
    insertStay(id, QStringLiteral("2026/12/11"), QStringLiteral("2026/12/12"));
    insertLine(id, QStringLiteral("2026/12/11"), QStringLiteral("2026/12/12"), QStringLiteral("2"),
               1, QStringLiteral("000001"), 700, 2, 1, QStringLiteral("#2026/12/11#"));
    insertLine(id, QStringLiteral("2026/12/11"), QStringLiteral("2026/12/12"), QStringLiteral("2"),
               1, QStringLiteral("000002"), 800, 1, 1);
    open(RecordMode::Edit, {id, QDate(2026, 12, 11), QDate(2026, 12, 12)});
    // One issued line is enough to enable button index 6.
    EXPECT_TRUE(window->functionButton(6)->isEnabled());
    // Only the unissued line shows, so row 2 is empty.
    EXPECT_EQ(lines(1).GetText(LG::ColItemName, 1), QStringLiteral("日本酒（1合）"));
    EXPECT_EQ(lines(1).GetText(LG::ColItemName, 2), QString());
    test::typeIntoCell(lines(1), LG::ColQuantity, 1, QStringLiteral("3"));
    // The save rewrites only the lines it shows: the issued line keeps quantity 2 and its date,
    // and the shown one gets quantity 3.
    press(Qt::Key_F5);
    EXPECT_EQ(
        stayLines(),
        QStringList({id + QStringLiteral("|2026/12/11|2026/12/12|2|1|000001|700|2|1|2026/12/11"),
                     id + QStringLiteral("|2026/12/11|2026/12/12|2|1|000002|800|3|1|NULL")}));
}

TEST_F(StayWindowTest, LodgingTaxShowsWhereLeviedAndTheSchoolTripBoxTakesItOff) {
    const QString id = QStringLiteral("000005");
    const QString in = QStringLiteral("2026/12/10"), out = QStringLiteral("2026/12/12");
    insertGuest(id, QStringLiteral("京都"), QString());
    insertStay(id, in, out);
    insertLine(id, in, out, QStringLiteral("1"), 1, QStringLiteral("000001"), 15000, 4, 1);
    const StayKey key{id, QDate(2026, 12, 10), QDate(2026, 12, 12)};
    open(RecordMode::Edit, key);
    QCheckBox* box = window->lodgingTaxExempt();
    // Nowhere levied: neither the box nor the column.
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(window->receiptFigure(0, 6)->isVisible());
    // Receipt 1's grand total while no tax rule exists.
    const QString before = window->receiptFigure(0, 5)->text();

    // A rule with price bounds 6,000 to 20,000 and 400 each, and its code marked as used.
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_SYUKUZEI (CODE, NAME, FROMDATE, LOWER, UPPER, AMOUNT, CHILDFREE) "
        "VALUES ('京都市', '宿泊税（京都市）', #2026/03/01#, 6000, 20000, 400, 0)"));
    db.exec(QStringLiteral("INSERT INTO T_KVX_SYUKUZEIUSE (CODE) VALUES ('京都市')"));
    // Reopened so the window reads the new rule; the box is fetched again because the old window,
    // and its box, are gone.
    open(RecordMode::Edit, key);
    box = window->lodgingTaxExempt();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(window->receiptFigure(0, 6)->isVisible());
    // Worked: the line's price, 15,000, lies within the bounds, so its four units × 400 = 1,600.
    EXPECT_EQ(window->receiptFigure(0, 6)->text(), QStringLiteral("1,600"));
    EXPECT_EQ(window->sumFigure(6)->text(), QStringLiteral("1,600"));
    const auto yen = [](const QString& text) { return QString(text).remove(u',').toLongLong(); };
    EXPECT_EQ(yen(window->receiptFigure(0, 5)->text()), yen(before) + 1600);

    // Ticked from the keyboard: none, and F5 stores it with the stay.
    box->setFocus();
    // Space ticks the box: the tax is waived and the grand total is back to what it was without
    // the rule.
    press(Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(window->receiptFigure(0, 6)->text(), QStringLiteral("0"));
    EXPECT_EQ(window->receiptFigure(0, 5)->text(), before);
    EXPECT_TRUE(window->IsStayEdited());
    messages.clear();
    messages.answer(MsgResult::Ok);
    messages.answer(MsgResult::No); // the register's question: left as it is
    press(Qt::Key_F5);
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.texts().first(), kSaved);
    // The waiver is stored as a row keyed by the stay's guest id and dates.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, CKIDATE, CKODATE FROM T_KVX_SYUKUZEIMEN")),
              QStringList{id + QStringLiteral("|2026/12/10|2026/12/12")});
    open(RecordMode::Edit, key);
    EXPECT_TRUE(window->lodgingTaxExempt()->isChecked());
    // The ticked box is loaded state, not an edit.
    EXPECT_FALSE(window->IsStayEdited());
}

TEST_F(StayWindowTest, AWrongLodgingTaxRuleShowsNoFiguresAndIsToldNamingThePlace) {
    const QString id = QStringLiteral("000005");
    const QString in = QStringLiteral("2026/12/10"), out = QStringLiteral("2026/12/12");
    insertGuest(id, QStringLiteral("京都"), QString());
    insertStay(id, in, out);
    insertLine(id, in, out, QStringLiteral("1"), 1, QStringLiteral("000001"), 15000, 4, 1);
    // Written from the console: a tax of -400 a night.
    db.exec(QStringLiteral(
        "INSERT INTO T_KVX_SYUKUZEI (CODE, NAME, FROMDATE, LOWER, UPPER, AMOUNT, CHILDFREE) "
        "VALUES ('京都市', '宿泊税（京都市）', #2026/03/01#, 6000, 20000, -400, 0)"));
    db.exec(QStringLiteral("INSERT INTO T_KVX_SYUKUZEIUSE (CODE) VALUES ('京都市')"));
    // The lines as stored, to show later edits write nothing.
    const QStringList stored = stayLines();
    open(RecordMode::Edit, {id, QDate(2026, 12, 10), QDate(2026, 12, 12)});
    // The message comes as the window opens.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(u"宿泊税の設定に誤りがあります（京都市）："_qs))
        << messages.texts()[0].toStdString();
    for (QLabel* figure : {window->receiptTotal(0), window->receiptFigure(0, 6),
                           window->sumFigure(6), window->totalLabel()})
        EXPECT_EQ(label(figure), QString()) << "no figure rather than a wrong one";
    // Told once, not on every edit.
    test::typeIntoCell(lines(0), LG::ColQuantity, 1, QStringLiteral("3"));
    // After an edit the message is not shown again and the figure stays blank.
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(label(window->receiptTotal(0)), QString());
    // Editing alone writes nothing; the lines are as stored.
    EXPECT_EQ(stayLines(), stored);
}

TEST_F(StayWindowTest, TwoStaysOfOneGuestOnOneDayEachOpenAndSaveTheirOwn) {
    const QString id = QStringLiteral("000005");
    insertGuest(id, QStringLiteral("渡辺"), QString());
    insertStay(id, QStringLiteral("2026/12/10"), QStringLiteral("2026/12/12"));
    // The second stay starts on the first one's check-out day and has usage class 1.
    insertStay(id, QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13"), 1);
    insertLine(id, QStringLiteral("2026/12/10"), QStringLiteral("2026/12/12"), QStringLiteral("1"),
               1, QStringLiteral("000001"), 15000, 2, 1);
    // The key holds both dates, so only this stay's lines are loaded.
    open(RecordMode::Edit, {id, QDate(2026, 12, 12), QDate(2026, 12, 13)});
    EXPECT_EQ(header->GetText(HG::ColUsageName, 1), QStringLiteral("団体"));
    EXPECT_EQ(lines(0).GetText(LG::ColItemName, 1), QString()); // the other stay's line
    // Lodging entry 2 is item 000003 at 10,000.
    enterLine(0, 1, 2, QStringLiteral("1"), 0);
    press(Qt::Key_F5);
    // Each line stays under its own stay's dates.
    EXPECT_EQ(
        stayLines(),
        QStringList({id + QStringLiteral("|2026/12/10|2026/12/12|1|1|000001|15000|2|1|NULL"),
                     id + QStringLiteral("|2026/12/12|2026/12/13|1|1|000003|10000|1|1|NULL")}));
    // Moving the second stay onto the first one's dates is refused.
    typeHeader(HG::ColCheckIn, QStringLiteral("2026/12/10"));
    typeHeader(HG::ColCheckOut, QStringLiteral("2026/12/12"));
    messages.clear();
    // Refused, because this guest already has a stay with these dates.
    press(Qt::Key_F5);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("既に登録されています")));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT CKIDATE, CKODATE FROM T_KVX_RIYOU ORDER BY CKIDATE")),
              QStringList({QStringLiteral("2026/12/10|2026/12/12"),
                           QStringLiteral("2026/12/12|2026/12/13")}));
}

TEST_F(StayWindowTest, F10KeepsTheStaysMealPlaceTimesPickUpAndKitchenNote) {
    // A new stay is saved first, when the clerk agrees; Cancel opens nothing.
    openNew();
    // Names of any dialogs that open while the inner script lives.
    QStringList opened;
    {
        test::ModalScript none([&](QDialog& dialog) {
            opened << dialog.objectName();
            return int(QDialog::Rejected);
        });
        // Cancel answers the question to save first.
        messages.answer(MsgResult::Cancel);
        press(Qt::Key_F10);
    }
    // Cancel opens nothing, and the new stay is not saved.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(u"食事・送迎の入力前にデータを保存"_qs));

    // The stay for the meal window is inserted directly and opened in edit mode.
    const QString id = QStringLiteral("000005");
    insertGuest(id, QStringLiteral("渡辺"), QString());
    insertStay(id, QStringLiteral("2026/12/12"), QStringLiteral("2026/12/14"));
    const StayKey key{id, QDate(2026, 12, 12), QDate(2026, 12, 14)};
    open(RecordMode::Edit, key);
    messages.clear();
    const auto field = [](QDialog& dialog, const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    {
        test::ModalScript fill([&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), u"FR_SYOKUJIX"_qs);
            auto* place = dialog.findChild<QComboBox*>(u"CB_BASYOXXX"_qs);
            EXPECT_EQ(place->currentText(), u"（指定なし）"_qs);
            place->setCurrentIndex(place->findText(u"食事処"_qs));
            field(dialog, "TX_YUSYOKUJ")->setText(u"18:30"_qs);
            field(dialog, "TX_CHOSYOKU")->setText(u"7:00"_qs);
            field(dialog, "TX_GEIJIXXX")->setText(u"25:00"_qs);
            field(dialog, "TX_BIKOXXXX")->setText(u"えびは殻も不可"_qs);
            auto* save = dialog.findChild<QPushButton*>(u"BT_OKXXXXXX"_qs);
            save->click(); // a time that is none is refused and nothing closes
            // The refused time keeps the dialog open; its message is checked once the window
            // returns.
            EXPECT_TRUE(dialog.result() != QDialog::Accepted);
            field(dialog, "TX_GEIJIXXX")->setText(u"15:00"_qs);
            save->click();
            // The dialog's own result is returned, so the window sees it accepted.
            return dialog.result();
        });
        press(Qt::Key_F10);
    }
    EXPECT_EQ(messages.texts(),
              QStringList{u"送迎時刻は hh:mm（例 18:30）で入力してください。"_qs});
    const std::optional<StayMealDetails> stored = LoadStayMeals(key);
    ASSERT_TRUE(stored);
    // Times are stored and shown as hh:mm, so the typed 7:00 comes back as 07:00.
    EXPECT_EQ(MealTimeText(stored->dinner), u"18:30"_qs);
    EXPECT_EQ(MealTimeText(stored->breakfast), u"07:00"_qs);
    EXPECT_EQ(MealTimeText(stored->pickUp), u"15:00"_qs);
    EXPECT_EQ(stored->note, u"えびは殻も不可"_qs);
    // The place is stored as a number, 2 for the place chosen here.
    EXPECT_EQ(stored->place, 2);
    // Shown again as stored; Esc changes nothing.
    const QStringList before = db.rows(u"SELECT * FROM T_KVX_SYOKUJI"_qs);
    {
        test::ModalScript look([&](QDialog& dialog) {
            EXPECT_EQ(field(dialog, "TX_YUSYOKUJ")->text(), u"18:30"_qs);
            EXPECT_EQ(dialog.findChild<QComboBox*>(u"CB_BASYOXXX"_qs)->currentText(), u"食事処"_qs);
            field(dialog, "TX_BIKOXXXX")->setText(u"変更"_qs);
            // The note is changed in the box before Escape, so an unchanged table shows Escape
            // discards it.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        press(Qt::Key_F10);
    }
    EXPECT_EQ(db.rows(u"SELECT * FROM T_KVX_SYOKUJI"_qs), before);
}

TEST_F(StayWindowTest, ARoomHeldByAnotherPartyIsAskedWithNoPreselected) {
    db.exec(QStringLiteral("INSERT INTO T_KVX_ROOM (ID, ROOMNAME) VALUES ('000001', '萩の間')"));
    insertGuest(QStringLiteral("000007"), QStringLiteral("佐藤"), QString());
    insertStay(QStringLiteral("000007"), QStringLiteral("2026/12/12"),
               QStringLiteral("2026/12/14"));
    db.exec(QStringLiteral("UPDATE T_KVX_RIYOU SET ROOM = '000001'"));
    // One room-assignment row for each of the other stay's two nights.
    for (const char* night : {"2026/12/12", "2026/12/13"})
        db.exec(QStringLiteral("INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) "
                               "VALUES ('000007', #2026/12/12#, #2026/12/14#, #%1#, '000001')")
                    .arg(QLatin1String(night)));
    openNew();
    typeHeader(HG::ColSurname, QStringLiteral("山田"));
    // One night from the window's date, which is the other stay's first night.
    typeHeader(HG::ColNights, QStringLiteral("1"));
    chooseHeader(HG::ColRoomName, 1);
    // List entry 1 is the room inserted above.
    ASSERT_EQ(header->GetText(HG::ColRoomId, 1), QStringLiteral("000001"));
    const QString question = QStringLiteral(
        "萩の間は次の利用と泊日が重なっています。\n　佐藤太郎様　2026/12/12～2026/12/14\n"
        "このまま保存してもよろしいですか？");
    messages.answer(MsgResult::No);
    press(Qt::Key_F5);
    ASSERT_EQ(messages.texts(), QStringList{question});
    // Button index 1, No, is preselected for the clash question.
    EXPECT_EQ(messages.shown().last().defaultButton, 1);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_RIYOU")),
              QStringList{QStringLiteral("1")});
    // No left nothing stored in the window.
    EXPECT_FALSE(window->storedStay());
    // No goes back to 部屋, to choose another room there.
    EXPECT_EQ(QApplication::focusWidget(), header);
    EXPECT_EQ(header->activeCol(), HG::ColRoomName);
    messages.clear();
    messages.answer(MsgResult::Yes);
    // Yes to the clash, Ok to the saved message, No to the register.
    messages.answer(MsgResult::Ok);
    messages.answer(MsgResult::No); // the register is left as it is
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().mid(0, 2), QStringList({question, kSaved}));
    // Yes saves the stay with its clashing night left without a room, meant for 萩の間.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, ROOM FROM T_KVX_RIYOU ORDER BY ID")),
              QStringList({QStringLiteral("000007|000001"), QStringLiteral("000008|")}));
    // The clashing night gets a row whose ROOM is null and whose JUFUKU holds the wanted room.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT NIGHT, ROOM, JUFUKU FROM T_KVX_HEYAWARI WHERE ID = "
                                     "'000008'")),
              QStringList{QStringLiteral("2026/12/12|NULL|000001")});
}

TEST_F(StayWindowTest, ADateMoveCarriesEveryLineIssuedOnesToo) {
    const QString id = QStringLiteral("000006");
    insertGuest(id, QStringLiteral("中村"), QString());
    insertStay(id, QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13"));
    insertLine(id, QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13"), QStringLiteral("1"),
               1, QStringLiteral("000001"), 15000, 1, 1);
    insertLine(id, QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13"), QStringLiteral("2"),
               1, QStringLiteral("000001"), 700, 1, 1, QStringLiteral("#2026/12/12#"));
    open(RecordMode::Edit, {id, QDate(2026, 12, 12), QDate(2026, 12, 13)});
    typeHeader(HG::ColCheckIn, QStringLiteral("2026/12/20"));
    // Three nights from the moved check-in; check-out follows three days later.
    typeHeader(HG::ColNights, QStringLiteral("3"));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), kSaved);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT CKIDATE, HAKUSU, CKODATE FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("2026/12/20|3|2026/12/23")}));
    // Every line moves to the new dates, the issued one too, and its issue date stays as it was.
    EXPECT_EQ(db.rows(QStringLiteral(
                  "SELECT KBN, CKIDATE, CKODATE, RYOSYUDT FROM T_KVX_MEISAI ORDER BY KBN")),
              QStringList({QStringLiteral("1|2026/12/20|2026/12/23|NULL"),
                           QStringLiteral("2|2026/12/20|2026/12/23|2026/12/12")}));
    // storedStay now holds the new dates, so a later save targets the moved stay.
    EXPECT_EQ(window->storedStay()->checkIn, QDate(2026, 12, 20));
}

TEST_F(StayWindowTest, AFailingStatementRollsTheWholeSaveBack) {
    // The database refuses one item's line: the guest, the stay and the other lines go too.
    db.exec(QStringLiteral(
        "CREATE TRIGGER refuse_line BEFORE INSERT ON T_KVX_MEISAI WHEN NEW.KAMOKU = '000004' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    openNew();
    typeHeader(HG::ColSurname, QStringLiteral("小林"));
    chooseHeader(HG::ColUsageName, 0);
    // A first line of list entry 0, which the trigger lets through.
    enterLine(1, 1, 0, QStringLiteral("1"), 0);
    enterLine(1, 2, 3, QStringLiteral("1"), 0); // 追加料理 (000004)
    press(Qt::Key_F5);
    // No saved message, since the save failed part way.
    EXPECT_FALSE(messages.texts().contains(kSaved));
    // All three tables are empty: the guest and stay inserts made earlier in the same save are
    // undone as well.
    for (const char* table : {"T_KVX_USER", "T_KVX_RIYOU", "T_KVX_MEISAI"})
        EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)),
                  QStringList({QStringLiteral("0")}))
            << table;
    // A rolled-back save does not count as a change.
    EXPECT_FALSE(window->changed());
}

TEST_F(StayWindowTest, DeleteModeAsksThenRemovesTheStayAndAllItsLines) {
    const QString id = QStringLiteral("000008");
    insertGuest(id, QStringLiteral("加藤"), QString());
    insertStay(id, QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13"));
    // A second stay beginning on the first one's check-out day.
    insertStay(id, QStringLiteral("2026/12/13"), QStringLiteral("2026/12/14"));
    // The first stay's line is already issued.
    insertLine(id, QStringLiteral("2026/12/12"), QStringLiteral("2026/12/13"), QStringLiteral("1"),
               1, QStringLiteral("000001"), 15000, 1, 1, QStringLiteral("#2026/12/13#"));
    insertLine(id, QStringLiteral("2026/12/13"), QStringLiteral("2026/12/14"), QStringLiteral("1"),
               1, QStringLiteral("000001"), 15000, 1, 1);
    open(RecordMode::Delete, {id, QDate(2026, 12, 12), QDate(2026, 12, 13)});
    // In delete mode nothing can be typed.
    EXPECT_FALSE(window->inputFrame()->isEnabled());
    EXPECT_EQ(window->functionButton(4)->text(), QStringLiteral("削除(F5)"));
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F5);
    // Cancel is preselected for the delete question, and Cancel deletes nothing.
    EXPECT_EQ(messages.shown().first().defaultButton, kCancelPreselected);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("2")}));
    messages.answer(MsgResult::Ok);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("正常に削除されました。"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), StayWindow::Changed) << "its caller reads the list again";
    // Only the opened stay and its lines go, the issued line included; the stay beginning next day
    // remains.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT CKIDATE FROM T_KVX_RIYOU")),
              QStringList({QStringLiteral("2026/12/13")}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT CKIDATE FROM T_KVX_MEISAI")),
              QStringList({QStringLiteral("2026/12/13")}));
}

TEST_F(StayWindowTest, ALineOfAGoneItemIsShownUnderItsNumberAndKeptBySaving) {
    const QString id = QStringLiteral("000005");
    const QString in = QStringLiteral("2026/12/11"), out = QStringLiteral("2026/12/12");
    insertGuest(id, QStringLiteral("高橋"), QString());
    insertStay(id, in, out);
    // Item 000099, which the window shows under its number.
    insertLine(id, in, out, QStringLiteral("2"), 1, QStringLiteral("000099"), 480, 2, 1);
    insertLine(id, in, out, QStringLiteral("2"), 2, QStringLiteral("000001"), 700, 1, 1);
    const QStringList stored = stayLines();
    open(RecordMode::Edit, {id, QDate(2026, 12, 11), QDate(2026, 12, 12)});
    EXPECT_EQ(lines(1).GetText(LG::ColItemName, 1), QStringLiteral("項目000099"));
    EXPECT_EQ(lines(1).GetText(LG::ColPrice, 1), QStringLiteral("480"));
    // Worked: 480 × 2 + 700 = 1,660.
    EXPECT_EQ(lines(1).GetText(LG::ColAmount, LG::kSubtotalRow), QStringLiteral("1660"));
    EXPECT_EQ(label(window->receiptTotal(0)), QStringLiteral("1,660")) << "taxed as the receipt";
    test::typeIntoCell(lines(1), LG::ColQuantity, 2, QStringLiteral("2"));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().first(), kSaved);
    QStringList expected = stored;
    expected[1].replace(QStringLiteral("|700|1|"), QStringLiteral("|700|2|"));
    EXPECT_EQ(stayLines(), expected) << "the line of the gone item is still there";
}

TEST_F(StayWindowTest, AnAmountBeyondMoneyShowsNoFigureAndIsNotSavedAgain) {
    // Stored by other means than this window: the largest price ten times over.
    const QString id = QStringLiteral("000005");
    const QString in = QStringLiteral("2026/12/11"), out = QStringLiteral("2026/12/12");
    insertGuest(id, QStringLiteral("高橋"), QString());
    insertStay(id, in, out);
    insertLine(id, in, out, QStringLiteral("1"), 1, QStringLiteral("000001"), 1, 1, 1);
    insertLine(id, in, out, QStringLiteral("2"), 1, QStringLiteral("000001"), 700, 2, 1);
    // The price becomes the largest amount the message below names, with quantity 10, so the
    // line's amount is ten times that.
    db.exec(QStringLiteral("UPDATE T_KVX_MEISAI SET TANKA = 922337203685477, SURYO = 10 "
                           "WHERE KBN = '1'"));
    const QStringList stored = stayLines();
    open(RecordMode::Edit, {id, QDate(2026, 12, 11), QDate(2026, 12, 12)});
    const QString tooLarge = QStringLiteral(
        "金額が大きすぎるため計算できません。\n扱える金額は922,337,203,685,477円までです。");
    EXPECT_EQ(messages.texts(), QStringList{tooLarge});
    // Every total is blank rather than wrong.
    for (QLabel* figure :
         {window->receiptTotal(0), window->sumLabel(), window->sumFigure(2), window->totalLabel()})
        EXPECT_EQ(label(figure), QString()) << "no figure rather than a wrong one";
    // The subtotals of both grids are blank too, the drinks' included.
    EXPECT_EQ(lines(0).GetText(LG::ColAmount, LG::kSubtotalRow), QString());
    EXPECT_EQ(lines(1).GetText(LG::ColAmount, LG::kSubtotalRow), QString());

    // Told once, not on every edit; the save refuses the line and writes nothing.
    test::typeIntoCell(lines(1), LG::ColQuantity, 1, QStringLiteral("3"));
    EXPECT_EQ(messages.texts(), QStringList{tooLarge});
    // The save refuses the lodging line and writes nothing.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("宿泊科目 : 1行目の単価または数量が不正か大きすぎます。"));
    EXPECT_EQ(stayLines(), stored);

    // A quantity the line can bear brings the figures back.
    test::typeIntoCell(lines(0), LG::ColQuantity, 1, QStringLiteral("0"));
    EXPECT_EQ(label(window->receiptTotal(0)), QStringLiteral("2,100"));
}

} // namespace
} // namespace kvx
