// FR_HOLIDAYX: fiscal years chosen, edited, copied, filled with the national holidays and
// saved, checked in T_KVX_HOLIDAY.
#include "grid/grid.h"
#include "masters/holiday_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

// Drives HolidayWindow: a year list from 2008 to 2099, a grid of month/day and name, and the F2 to
// F6 and F12 keys. The tests check the rows that end up in T_KVX_HOLIDAY. The fixture stores two
// rows under 2024 before the window is built. F2 add, F3 delete, F4 copy and F6 fill change only
// the grid and mark it edited. Nothing reaches the table until F5, or until a Yes to the leave
// question on a year change or close, and each save replaces all rows of the shown year.
const QString kSaveQuestion = QStringLiteral("編集したデータを保存しますか。");
// Told after an F5 save.
const QString kSavedHere = QStringLiteral("正常に保存しました。");
// Told when the save comes from answering Yes to kLeaveQuestion on a year change or on F12.
const QString kSaved = QStringLiteral("正常に保存されました。");
// Asked only when the grid has unsaved edits and the user changes year or closes.
const QString kLeaveQuestion =
    QStringLiteral("画面上のデータは編集されています。編集済みデータを保存して終了しますか。");

class HolidayWindowTest : public ::testing::Test {
protected:
    // Rows are stored before the window exists, so they are there when 2024 is chosen. A January
    // day is stored under the previous year, 2024.
    HolidayWindowTest() {
        store(2024, QStringLiteral("2024/05/03"), QStringLiteral("憲法記念日"));
        store(2024, QStringLiteral("2025/01/01"), QStringLiteral("元日"));
        window = std::make_unique<HolidayWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
        years = window->findChild<QComboBox*>(QStringLiteral("CB_NENDOXXX"));
        grid = window->findChild<Grid*>(QStringLiteral("SP_HOLIDAYX"));
    }
    void store(int year, const QString& date, const QString& name) {
        // The query writes the dates inside '#' delimiters.
        db.exec(QStringLiteral("INSERT INTO T_KVX_HOLIDAY VALUES (%1, #%2#, '%3', "
                               "#2024/01/05 09:00:00#, #2024/01/05 09:00:00#)")
                    .arg(year)
                    .arg(date, name));
    }
    // The year is kept as item data, so it is looked up with findData. Setting the index triggers
    // the same load as a user's choice would.
    void choose(int year) { years->setCurrentIndex(years->findData(year)); }
    QStringList stored(int year) {
        // Sorted by date, so the order here can differ from the order shown in the grid.
        return db.rows(QStringLiteral("SELECT HOLDATE, HOLNAME FROM T_KVX_HOLIDAY WHERE "
                                      "NENDO = %1 ORDER BY HOLDATE")
                           .arg(year));
    }
    QStringList shown() const {
        // One "MM/DD|name" entry for each grid row, in grid order.
        QStringList rows;
        for (int row = 1; row <= grid->MaxRows(); ++row)
            rows << grid->GetText(1, row) + u'|' + grid->GetText(2, row);
        return rows;
    }
    void addRow(const QString& day, const QString& name) {
        press(Qt::Key_F2);
        // F2 appends at the end, so the new row is the last one.
        const int row = grid->MaxRows();
        test::typeIntoCell(*grid, 1, row, day);
        test::typeIntoCell(*grid, 2, row, name);
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<HolidayWindow> window;
    QComboBox* years = nullptr;
    Grid* grid = nullptr;
};

TEST_F(HolidayWindowTest, OpensWithNoYearChosenAndTheGridHidden) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("祝日マスタ保守"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LB_NENDOXXX"))->text(),
              QStringLiteral("年度"));
    ASSERT_NE(years, nullptr);
    ASSERT_NE(grid, nullptr);
    // 92 entries, one for each year from 2008 to 2099.
    EXPECT_EQ(years->count(), 2099 - 2008 + 1);
    EXPECT_EQ(years->itemText(0), QStringLiteral("2008"));
    EXPECT_EQ(years->itemData(years->count() - 1).toInt(), 2099);
    // No year is chosen at first, and the grid stays hidden until one is.
    EXPECT_EQ(years->currentIndex(), -1);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(grid->columnHeader(1), QStringLiteral("年月日"));
    EXPECT_EQ(grid->columnHeader(2), QStringLiteral("祝日名称"));
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions, QStringList({{},
                                     QStringLiteral("行追加(F2)"),
                                     QStringLiteral("行削除(F3)"),
                                     QStringLiteral("前年度複写(F4)"),
                                     QStringLiteral("保存(F5)"),
                                     QStringLiteral("祝日自動設定(F6)"),
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     QStringLiteral("終了(F12)")}));

    // Without a year the keys that need one say so.
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6}) {
        messages.clear();
        press(key);
        EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("年度が未選択です。")})) << key;
    }
    // The grid shows month/day only, in the order the rows were stored: May before January.
    choose(2024);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(shown(),
              QStringList({QStringLiteral("05/03|憲法記念日"), QStringLiteral("01/01|元日")}));
    EXPECT_FALSE(window->isEdited());
}

TEST_F(HolidayWindowTest, DaysAreStoredInTheYearOfTheirMonth) {
    choose(2024);
    // A one-digit day such as "11/3" is accepted and stored padded. Under year 2024, March falls
    // in the next calendar year, so "03/20" is stored in 2025.
    addRow(QStringLiteral("11/3"), QStringLiteral("文化の日"));
    addRow(QStringLiteral("03/20"), QStringLiteral("春分の日"));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSavedHere}));
    EXPECT_FALSE(window->isEdited());
    EXPECT_EQ(
        stored(2024),
        QStringList({QStringLiteral("2024/05/03|憲法記念日"), QStringLiteral("2024/11/03|文化の日"),
                     QStringLiteral("2025/01/01|元日"), QStringLiteral("2025/03/20|春分の日")}));
}

TEST_F(HolidayWindowTest, TheTwentyNinthOfFebruaryOnlyInLeapYears) {
    const struct {
        int year;
        QStringList messages;
        QStringList stored;
    } cases[] = {
        {2023, {kSaveQuestion, kSavedHere}, {QStringLiteral("2024/02/29|閏日")}},
        {2024,
         {kSaveQuestion, QStringLiteral("3行目の日付が未入力であるか不正な日付です。")},
         {QStringLiteral("2024/05/03|憲法記念日"), QStringLiteral("2025/01/01|元日")}},
    };
    for (const auto& t : cases) {
        messages.clear();
        // After the 2023 save the grid is no longer edited, so moving to 2024 asks nothing.
        choose(t.year);
        addRow(QStringLiteral("02/29"), QStringLiteral("閏日"));
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), t.messages) << t.year;
        EXPECT_EQ(stored(t.year), t.stored) << t.year;
    }
}

TEST_F(HolidayWindowTest, EveryRowNeedsADateAndAName) {
    choose(2024);
    const struct {
        QString day;
        QString name;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("名"),
         QStringLiteral("3行目の日付が未入力であるか不正な日付です。")},
        {QStringLiteral("13/01"), QStringLiteral("名"),
         QStringLiteral("3行目の日付が未入力であるか不正な日付です。")},
        {QStringLiteral("04/31"), QStringLiteral("名"),
         QStringLiteral("3行目の日付が未入力であるか不正な日付です。")},
        {QStringLiteral("5-5"), QStringLiteral("名"),
         QStringLiteral("3行目の日付が未入力であるか不正な日付です。")},
        {QStringLiteral("05/05"), QString(), QStringLiteral("3行目の祝日名称が未入力です。")},
    };
    // One row is added as row 3, and every case rewrites that same row before pressing F5.
    press(Qt::Key_F2);
    for (const auto& t : cases) {
        grid->SetText(1, 3, t.day);
        grid->SetText(2, 3, t.name);
        messages.clear();
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, t.message})) << t.day.toStdString();
        EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);
    }
    // No case writes anything, so 2024 keeps its two rows.
    EXPECT_EQ(stored(2024).size(), 2);
}

TEST_F(HolidayWindowTest, CopiesThePreviousYearUntilSaved) {
    choose(2025);
    EXPECT_TRUE(shown().isEmpty());
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(),
              QStringList({QStringLiteral("前年度の祝日データをコピーしますか？")}));
    // F4 copies the month/day and names of 2024, and the save then puts them one calendar year
    // later.
    EXPECT_EQ(shown(),
              QStringList({QStringLiteral("05/03|憲法記念日"), QStringLiteral("01/01|元日")}));
    EXPECT_TRUE(window->isEdited());
    EXPECT_TRUE(stored(2025).isEmpty()); // nothing written before F5
    press(Qt::Key_F5);
    EXPECT_EQ(stored(2025), QStringList({QStringLiteral("2025/05/03|憲法記念日"),
                                         QStringLiteral("2026/01/01|元日")}));

    // No previous year: told, and the grid stays.
    choose(2030);
    addRow(QStringLiteral("05/05"), QStringLiteral("こどもの日"));
    messages.clear();
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("前年度のデータが存在しません。"));
    EXPECT_EQ(shown(), QStringList({QStringLiteral("05/05|こどもの日")}));
}

TEST_F(HolidayWindowTest, AnEmptyGridDeletesTheYear) {
    choose(2024);
    grid->setActiveCell(1, 1);
    press(Qt::Key_F3);
    // The first F3 asks before deleting the row; the scripted box accepts it.
    EXPECT_EQ(messages.texts(),
              QStringList({QStringLiteral("編集中の行を削除してもよろしいですか？")}));
    EXPECT_TRUE(window->isEdited());
    grid->setActiveCell(1, 1);
    press(Qt::Key_F3);
    // Both rows are gone from the grid, but the table is only changed at the save.
    EXPECT_TRUE(stored(2024).size() == 2); // only at the save
    press(Qt::Key_F5);
    // A save with an empty grid deletes every stored row of the year.
    EXPECT_TRUE(stored(2024).isEmpty());
}

TEST_F(HolidayWindowTest, AnotherYearWithEditsAsksFirst) {
    choose(2024);
    test::typeIntoCell(*grid, 2, 1, QStringLiteral("憲法の日"));
    ASSERT_TRUE(window->isEdited());

    // Cancel: the year shown and its edits stay.
    messages.answer(MsgResult::Cancel);
    // Cancel puts the list back on 2024 and keeps the edits.
    choose(2026);
    EXPECT_EQ(messages.texts(), QStringList({kLeaveQuestion}));
    EXPECT_EQ(years->currentData().toInt(), 2024);
    EXPECT_EQ(window->shownYear(), 2024);
    EXPECT_EQ(grid->GetText(2, 1), QStringLiteral("憲法の日"));

    // Yes, but the save is refused: the same.
    messages.clear();
    // An invalid row 3 makes the save that comes with Yes fail, so the year does not change.
    addRow(QStringLiteral("99/99"), QStringLiteral("誤り"));
    messages.answer(MsgResult::Yes);
    choose(2026);
    EXPECT_EQ(messages.texts(),
              QStringList({kLeaveQuestion, kSaveQuestion,
                           QStringLiteral("3行目の日付が未入力であるか不正な日付です。")}));
    EXPECT_EQ(window->shownYear(), 2024);
    EXPECT_EQ(grid->MaxRows(), 3);

    // Yes: the edits are saved under the year they were made in, then the new year loads.
    grid->setActiveCell(1, 3);
    // This answer is for the F3 delete confirmation of the invalid row.
    messages.answer(MsgResult::Ok);
    press(Qt::Key_F3);
    messages.clear();
    messages.answer(MsgResult::Yes);
    choose(2026);
    EXPECT_EQ(messages.texts(), QStringList({kLeaveQuestion, kSaveQuestion, kSaved}));
    // The save writes to 2024, the year the edits were made in, not to 2026 which was chosen.
    EXPECT_EQ(stored(2024), QStringList({QStringLiteral("2024/05/03|憲法の日"),
                                         QStringLiteral("2025/01/01|元日")}));
    EXPECT_TRUE(stored(2026).isEmpty());
    EXPECT_EQ(window->shownYear(), 2026);
    EXPECT_FALSE(window->isEdited());

    // No: the edits go, the other year loads.
    addRow(QStringLiteral("05/05"), QStringLiteral("こどもの日"));
    messages.clear();
    messages.answer(MsgResult::No);
    // No discards the new 2026 row; nothing is written and 2024 is shown again.
    choose(2024);
    EXPECT_EQ(shown().size(), 2);
    EXPECT_TRUE(stored(2026).isEmpty());
}

TEST_F(HolidayWindowTest, ClosingWithEditsAsksFirst) {
    choose(2024);
    addRow(QStringLiteral("05/05"), QStringLiteral("こどもの日"));
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F12);
    // Cancel keeps the window open with its edits.
    EXPECT_TRUE(window->isVisible());
    messages.clear();
    messages.answer(MsgResult::Yes);
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(messages.texts(), QStringList({kLeaveQuestion, kSaveQuestion, kSaved}));
    // Yes saves the added row before closing, so 2024 has three rows.
    EXPECT_EQ(stored(2024).size(), 3);
}

// The national holidays of fiscal year 2026, from Showa Day to the substitute holiday of the
// spring equinox of 2027, which fell on a Sunday.
TEST_F(HolidayWindowTest, F6FillsTheNationalHolidaysOfTheYear) {
    choose(2026);
    // This row is not part of the result: F6 replaces the whole grid.
    addRow(QStringLiteral("08/15"), QStringLiteral("お盆"));
    messages.clear();
    press(Qt::Key_F6);
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("祝日データを自動設定しますか？")}));
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::OkCancel);
    const QStringList expected = {
        QStringLiteral("04/29|昭和の日"),     QStringLiteral("05/03|憲法記念日"),
        QStringLiteral("05/04|みどりの日"),   QStringLiteral("05/05|こどもの日"),
        QStringLiteral("05/06|休日"),         QStringLiteral("07/20|海の日"),
        QStringLiteral("08/11|山の日"),       QStringLiteral("09/21|敬老の日"),
        QStringLiteral("09/22|休日"),         QStringLiteral("09/23|秋分の日"),
        QStringLiteral("10/12|スポーツの日"), QStringLiteral("11/03|文化の日"),
        QStringLiteral("11/23|勤労感謝の日"), QStringLiteral("01/01|元日"),
        QStringLiteral("01/11|成人の日"),     QStringLiteral("02/11|建国記念の日"),
        QStringLiteral("02/23|天皇誕生日"),   QStringLiteral("03/21|春分の日"),
        QStringLiteral("03/22|休日")};
    EXPECT_EQ(shown(), expected);
    EXPECT_TRUE(window->isEdited());
    // As with F4, the filled rows stay in the grid until F5.
    EXPECT_TRUE(stored(2026).isEmpty());

    press(Qt::Key_F5);
    const QStringList rows = stored(2026);
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(rows.first(), QStringLiteral("2026/04/29|昭和の日"));
    // The last row falls in the next calendar year, like every day from January to March.
    EXPECT_EQ(rows.last(), QStringLiteral("2027/03/22|休日"));

    // Cancel leaves the grid alone.
    messages.clear();
    test::typeIntoCell(*grid, 2, 1, QStringLiteral("昭和"));
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F6);
    // Cancel on the F6 question leaves the typed name alone.
    EXPECT_EQ(grid->GetText(2, 1), QStringLiteral("昭和"));
}

TEST_F(HolidayWindowTest, F6RefusesAYearBeyondTheComputedCalendar) {
    // The months January to March of year 2099 fall in 2100, beyond what can be computed, so only
    // the warning is shown and the grid is kept.
    choose(2099);
    addRow(QStringLiteral("05/05"), QStringLiteral("こどもの日"));
    messages.clear();
    press(Qt::Key_F6);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(
        messages.texts()[0],
        QStringLiteral("祝日を計算できるのは2099年までのため、2099年度は自動設定できません。"));
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("05/05|こどもの日")}));
}

// Two rows of the same day: the second insert fails, and the delete of the year before it
// is undone at once; no success is told.
TEST_F(HolidayWindowTest, AFailedSaveKeepsTheStoredYear) {
    choose(2024);
    addRow(QStringLiteral("05/03"), QStringLiteral("重複"));
    press(Qt::Key_F5);
    // Neither success text is told; the stored rows and the edited state stay as they were.
    EXPECT_FALSE(messages.texts().contains(kSavedHere));
    EXPECT_EQ(stored(2024), QStringList({QStringLiteral("2024/05/03|憲法記念日"),
                                         QStringLiteral("2025/01/01|元日")}));
    EXPECT_TRUE(window->isEdited());
}

} // namespace
} // namespace kvx
