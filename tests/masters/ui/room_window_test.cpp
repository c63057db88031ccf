// FR_MSTROOMX: rooms added, deleted at once and saved, checked in T_KVX_ROOM.
#include "grid/grid.h"
#include "masters/room_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

// The two texts are compared with what ScriptedMessages records, so they must match the window's
// message texts character for character.
const QString kSaveQuestion = QStringLiteral("編集したデータを保存しますか。");
const QString kSaved = QStringLiteral("正常に保存されました。");

// Each test gets its own TestDatabase seeded with rooms 000001, 000002 and 000005. The gap after
// 000002 lets the tests tell numbering after the highest ID apart from numbering after the row
// count.
class RoomWindowTest : public ::testing::Test {
protected:
    RoomWindowTest() {
        // The three value lists differ in MEMOX: text, an empty string and NULL. This lets the
        // grid and the save be checked for each kind. Both timestamp columns get the same fixed
        // value in every row.
        for (const char16_t* values :
             {u"'000001', '松', '10畳', 4, '露天風呂付'", u"'000002', '竹', '8畳', 3, ''",
              u"'000005', '梅', '6畳', 2, NULL"})
            db.exec(QStringLiteral("INSERT INTO T_KVX_ROOM VALUES (") + QString::fromUtf16(values) +
                    QStringLiteral(", #2024/01/05 09:00:00#, #2024/01/05 09:00:00#)"));
    }
    // A fresh window is built on each call and the helper waits until it is active, because the
    // key presses sent by test::press go to the active window.
    void open() {
        window = std::make_unique<RoomWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
        grid = window->findChild<Grid*>(QStringLiteral("SP_ROOMXXXX"));
        ASSERT_NE(grid, nullptr);
    }
    // Each stored room comes back as its five fields joined by '|', ordered by ID. As the
    // expectations show, a NULL field reads as "NULL" and an empty one as nothing.
    QStringList rooms() {
        return db.rows(QStringLiteral(
            "SELECT ID, ROOMNAME, ROOMSIZE, USERNUM, MEMOX FROM T_KVX_ROOM ORDER BY ID"));
    }
    // After F2 the new row is the last one, so its index is MaxRows. Columns 2 to 4 take name,
    // size and persons; the hidden ID in column 1 is left for the window to fill.
    void addRoom(const QString& name, const QString& size, const QString& persons) {
        press(Qt::Key_F2);
        const int row = grid->MaxRows();
        test::typeIntoCell(*grid, 2, row, name);
        test::typeIntoCell(*grid, 3, row, size);
        test::typeIntoCell(*grid, 4, row, persons);
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<RoomWindow> window;
    Grid* grid = nullptr;
};

TEST_F(RoomWindowTest, ShowsEveryRoomUnderItsHeadersWithTheIdHidden) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("部屋マスタ保守"));
    QStringList headers;
    for (int col = 1; col <= grid->MaxCols(); ++col)
        headers << grid->columnHeader(col);
    EXPECT_EQ(headers,
              QStringList({QStringLiteral("ID"), QStringLiteral("部屋名称"), QStringLiteral("広さ"),
                           QStringLiteral("標準利用人数"), QStringLiteral("備考・メモ")}));
    // Column 1 holds the ID but is hidden, so the key is kept in the grid without being shown or
    // typed.
    EXPECT_TRUE(grid->isColumnHiddenAt(1));
    QStringList captions;
    // Button 0 is F1, so the captions for F2, F3, F5 and F12 sit at positions 1, 2, 4 and 11;
    // every other key is blank.
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions, QStringList({{},
                                     QStringLiteral("行追加(F2)"),
                                     QStringLiteral("行削除(F3)"),
                                     {},
                                     QStringLiteral("保存(F5)"),
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     QStringLiteral("終了(F12)")}));
    // GetText takes column first, then row. Cell (1, 3) is the ID of the third row, which is
    // 000005 because rows load in ID order.
    ASSERT_EQ(grid->MaxRows(), 3);
    EXPECT_EQ(grid->GetText(1, 3), QStringLiteral("000005"));
    EXPECT_EQ(grid->GetText(2, 1), QStringLiteral("松"));
    EXPECT_EQ(grid->GetText(4, 1), QStringLiteral("4"));
    // The NULL memo of room 000005 shows as an empty cell, not as the text "NULL".
    EXPECT_EQ(grid->GetText(5, 3), QString());
    // The window is destroyed before more rooms are inserted, so the next open loads them afresh.
    window.reset();

    // arg(i, 6, 10, '0') pads to six digits, giving 000010 to 000129. Added to the three seeded
    // rooms, that is 123 rows, with 000129 last, so the grid must grow past any fixed row count.
    for (int i = 10; i < 130; ++i)
        db.exec(QStringLiteral("INSERT INTO T_KVX_ROOM VALUES ('%1', 'r', '', 1, '', "
                               "#2024/01/05#, #2024/01/05#)")
                    .arg(i, 6, 10, QLatin1Char('0')));
    open();
    EXPECT_EQ(grid->MaxRows(), 123);
    EXPECT_EQ(grid->GetText(1, 123), QStringLiteral("000129"));
}

TEST_F(RoomWindowTest, NewRoomsAreNumberedAfterTheHighestAndKeepTheirNumbers) {
    open();
    addRoom(QStringLiteral("桜"), QStringLiteral("12畳"), QStringLiteral("5"));
    press(Qt::Key_F2); // left empty: stored with empty texts and no capacity
    // No answer is scripted for the save question, and the recorded texts show that the save then
    // goes ahead.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    // The highest stored ID is 000005, so the two new rows get 000006 and 000007. The empty row
    // stores USERNUM as NULL, and the saved NULL memo of 000005 comes back empty.
    const QStringList saved = rooms();
    EXPECT_EQ(saved,
              QStringList({QStringLiteral("000001|松|10畳|4|露天風呂付"),
                           QStringLiteral("000002|竹|8畳|3|"), QStringLiteral("000005|梅|6畳|2|"),
                           QStringLiteral("000006|桜|12畳|5|"), QStringLiteral("000007|||NULL|")}));
    // The new numbers are in the grid at once, and another save keeps them.
    EXPECT_EQ(grid->GetText(1, 4), QStringLiteral("000006"));
    EXPECT_EQ(grid->GetText(1, 5), QStringLiteral("000007"));
    // A second save with no edits must write the same rows, so the IDs handed out by the first
    // save are kept and not assigned again.
    press(Qt::Key_F5);
    EXPECT_EQ(rooms(), saved);

    // Deleting a room leaves the others' numbers as they are.
    grid->setActiveCell(2, 2);
    // Row 2 is room 000002, and F3 removes it from the table at once. The next room gets 000008,
    // one past the highest ID, and the freed 000002 is not reused.
    press(Qt::Key_F3);
    addRoom(QStringLiteral("藤"), QStringLiteral("6畳"), QStringLiteral("2"));
    press(Qt::Key_F5);
    EXPECT_EQ(rooms(),
              QStringList({QStringLiteral("000001|松|10畳|4|露天風呂付"),
                           QStringLiteral("000005|梅|6畳|2|"), QStringLiteral("000006|桜|12畳|5|"),
                           QStringLiteral("000007|||NULL|"), QStringLiteral("000008|藤|6畳|2|")}));
}

TEST_F(RoomWindowTest, F3DeletesAStoredRoomAtOnce) {
    open();
    grid->setActiveCell(2, 2);
    // The Cancel answer is used by the first question only. The second F3 below has no scripted
    // answer and goes on to delete.
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("2行目を削除してもよろしいですか？")}));
    // kCancelPreselected marks a dialog whose default button is Cancel, so pressing Enter on the
    // question keeps the room.
    EXPECT_EQ(messages.shown()[0].defaultButton, kCancelPreselected) << "Enter must not delete";
    EXPECT_EQ(rooms().size(), 3);
    EXPECT_EQ(grid->MaxRows(), 3);

    // After the delete, the third room moves up to row 2.
    press(Qt::Key_F3);
    EXPECT_EQ(grid->MaxRows(), 2);
    EXPECT_EQ(grid->GetText(2, 2), QStringLiteral("梅"));
    // Gone from the table even though the window closes without saving.
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    // Room 000005 still has its NULL memo because nothing was saved; only the delete reached the
    // table.
    EXPECT_EQ(rooms(), QStringList({QStringLiteral("000001|松|10畳|4|露天風呂付"),
                                    QStringLiteral("000005|梅|6畳|2|NULL")}));
}

TEST_F(RoomWindowTest, AFailedDeleteKeepsTheRow) {
    open();
    // With the table dropped, the DELETE issued by F3 fails, and the row has to stay in the grid.
    db.exec(QStringLiteral("DROP TABLE T_KVX_ROOM"));
    grid->setActiveCell(2, 1);
    press(Qt::Key_F3);
    EXPECT_EQ(messages.texts().size(), 2); // the question, then the session's report
    EXPECT_EQ(grid->MaxRows(), 3);
    EXPECT_EQ(grid->GetText(2, 1), QStringLiteral("松"));
}

TEST_F(RoomWindowTest, DeletingAnUnsavedRowOnlyRemovesItFromTheGrid) {
    open();
    const QStringList before = rooms();
    addRoom(QStringLiteral("仮"), QString(), QStringLiteral("1"));
    // The new unsaved room is row 4, and the question names that row number.
    grid->setActiveCell(2, 4);
    press(Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("4行目を削除してもよろしいですか？")}));
    EXPECT_EQ(grid->MaxRows(), 3);
    // The unsaved row had no ID in the table, so removing it leaves the stored rooms as they were.
    EXPECT_EQ(rooms(), before);
}

// Names and sizes are cut where ROOMNAME CHAR(10) and ROOMSIZE CHAR(8) end, so that what
// is typed is always stored.
TEST_F(RoomWindowTest, NameAndSizeTakeWhatTheTableStores) {
    // The name has 13 characters, and its first 10 are stored. The size has 9 characters, and its
    // first 8 are stored. The grid cuts the text by characters, matching the CHAR lengths of the
    // columns.
    open();
    addRoom(QStringLiteral("特別室あいうえおかきくけこ"), QStringLiteral("十二畳半と広縁付き"),
            QStringLiteral("99"));
    press(Qt::Key_F5);
    EXPECT_EQ(rooms().last(), QStringLiteral("000006|特別室あいうえおかき|十二畳半と広縁付|99|"));
}

TEST_F(RoomWindowTest, AFailedSaveKeepsTheStoredRooms) {
    // The extra column makes the seven-value positional INSERT fail. It fails after the save has
    // already removed every room, so the test can check that this removal is undone.
    db.exec(QStringLiteral("ALTER TABLE T_KVX_ROOM ADD COLUMN EXTRA LONG"));
    open();
    const QStringList before = rooms();
    addRoom(QStringLiteral("桜"), QString(), QStringLiteral("2"));
    press(Qt::Key_F5);
    EXPECT_FALSE(messages.texts().contains(kSaved));
    EXPECT_EQ(rooms(), before); // the delete of all rooms is undone at once
    // The new row's ID cell stays empty because IDs are written back to the grid only after a
    // successful save.
    EXPECT_EQ(grid->GetText(1, 4), QString());
}

} // namespace
} // namespace kvx
