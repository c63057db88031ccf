// FR_SOKYAKUX: the usage classes and bath-tax bands edited in the grid and stored by F5,
// checked in T_KVX_SOKYAKU and through the queries the other windows run on it.
#include "grid/grid.h"
#include "masters/usage_class_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/session_state.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;
using namespace Qt::StringLiterals;

// These texts must match the window's message texts exactly, as in the other window tests.
const QString kSaveQuestion = QStringLiteral("編集したデータを保存しますか。");
const QString kSaved = QStringLiteral("正常に保存されました。");

// Unlike the other fixtures, this one seeds no rows. The tests rely on the rows TestDatabase
// already holds in T_KVX_SOKYAKU, which the first test lists.
class UsageClassWindowTest : public ::testing::Test {
protected:
    UsageClassWindow& open() {
        window = std::make_unique<UsageClassWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
        grid = window->findChild<Grid*>(QStringLiteral("SP_SOKYAKUX"));
        // Focus is put on the grid so the typed keys and F5 reach it.
        grid->setFocus();
        return *window;
    }
    // Cells are set straight with SetText from column 1 on, without typing. A shorter list leaves
    // the later columns as they are.
    void setRow(int row, const QStringList& cells) {
        for (int col = 1; col <= cells.size(); ++col)
            grid->SetText(col, row, cells[col - 1]);
    }
    // All columns come back joined by '|', ordered by ID and then SUBID.
    QStringList table() {
        return db.rows(QStringLiteral("SELECT * FROM T_KVX_SOKYAKU ORDER BY ID, SUBID"));
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<UsageClassWindow> window;
    Grid* grid = nullptr;
};

TEST_F(UsageClassWindowTest, ShowsTheStoredRowsUnderItsHeaders) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("入湯税区分マスタ"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LB_NOTEXXXX"))->text(),
              QStringLiteral("入湯税を徴収されない運用とされる場合、全てのデータについて、"
                             "「入湯税額」に0円を設定してください。"));
    ASSERT_NE(grid, nullptr);
    QStringList headers;
    for (int col = 1; col <= grid->MaxCols(); ++col)
        headers << grid->columnHeader(col);
    EXPECT_EQ(headers, QStringList({QStringLiteral("ID"), QStringLiteral("SUBID"),
                                    QStringLiteral("利用区分"), QStringLiteral("利用金額下限"),
                                    QStringLiteral("利用金額上限"), QStringLiteral("入湯税額")}));
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions, QStringList({{},
                                     {},
                                     {},
                                     {},
                                     QStringLiteral("保存(F5)"),
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     QStringLiteral("終了(F12)")}));
    // The grid has kGridRows rows even with only six stored. A later test shows it grows when more
    // rows are stored.
    EXPECT_EQ(grid->MaxRows(), UsageClassWindow::kGridRows);
    QStringList shown;
    for (int row = 1; row <= grid->MaxRows(); ++row) {
        QStringList cells;
        for (int col = 1; col <= 6; ++col)
            cells << grid->GetText(col, row);
        shown << cells.join(u'|');
    }
    // The six stored rows fill rows 1 to 6, and row 7 is blank.
    EXPECT_EQ(shown.mid(0, 7),
              QStringList({QStringLiteral("0|0|一般宿泊|0|5999|75"),
                           QStringLiteral("0|1|一般宿泊|6000|99999999|150"),
                           QStringLiteral("1|0|団体|0|0|150"), QStringLiteral("2|0|日帰り|0|0|75"),
                           QStringLiteral("3|0|修学旅行|0|0|0"),
                           QStringLiteral("4|0|入湯税対象外|0|0|0"), QStringLiteral("|||||")}));
}

TEST_F(UsageClassWindowTest, SaveReplacesTheTableWithTheRowsThatHaveAnId) {
    open();
    // Row 6 holds class 4. With its ID cleared it is left out of the save and disappears from the
    // table.
    grid->SetText(1, 6, QString()); // class 4 left out: its ID cleared
    setRow(7, {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("一般宿泊"),
               QStringLiteral("100000"), QStringLiteral("999999"), QStringLiteral("300")});
    // Typed as a clerk types them, after the band above it in the grid.
    for (const auto& [col, text] : {std::pair{1, QStringLiteral("0")},
                                    {2, QStringLiteral("2")},
                                    {3, QStringLiteral("ippan")},
                                    {4, QStringLiteral("10000")},
                                    {5, QStringLiteral("99999")},
                                    {6, QStringLiteral("200")}})
        test::typeIntoCell(*grid, col, 8, text);
    setRow(9, {QString(), QStringLiteral("0"), QStringLiteral("名前だけ"), QStringLiteral("1"),
               QStringLiteral("2"), QStringLiteral("3")}); // no ID: dropped
    // This changes the upper bound of band 0/1 from 99999999 to 9999.
    test::typeIntoCell(*grid, 5, 2, QStringLiteral("9999"));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(messages.shown().last().icon, MsgIcon::Information);
    // changed() stays true after the successful save.
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(table(),
              QStringList({QStringLiteral("0|0|一般宿泊|0|5999|75"),
                           QStringLiteral("0|1|一般宿泊|6000|9999|150"),
                           QStringLiteral("0|2|ippan|10000|99999|200"),
                           QStringLiteral("0|10|一般宿泊|100000|999999|300"),
                           QStringLiteral("1|0|団体|0|0|150"), QStringLiteral("2|0|日帰り|0|0|75"),
                           QStringLiteral("3|0|修学旅行|0|0|0")}));
    // The bath-tax bands as the billing reads them: numeric SUBID order (2 before 10).
    EXPECT_EQ(db.rows(QStringLiteral("select subid, lower from t_kvx_sokyaku where id=0 "
                                     "order by subid")),
              QStringList({QStringLiteral("0|0"), QStringLiteral("1|6000"),
                           QStringLiteral("2|10000"), QStringLiteral("10|100000")}));
    // Class 4 is gone from the names per ID, because its only row lost its ID.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, KBNNAME FROM T_KVX_SOKYAKU WHERE SUBID=0 "
                                     "ORDER BY ID ")),
              QStringList({QStringLiteral("0|一般宿泊"), QStringLiteral("1|団体"),
                           QStringLiteral("2|日帰り"), QStringLiteral("3|修学旅行")}));

    // Every ID cleared: the table is left empty.
    messages.clear();
    // With every ID cleared the save writes no rows, yet it still reports success.
    for (int row = 1; row <= grid->MaxRows(); ++row)
        grid->SetText(1, row, QString());
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_TRUE(table().isEmpty());
}

TEST_F(UsageClassWindowTest, SaveChecksStopBeforeAnythingIsWritten) {
    // Each case is applied to a freshly opened window and must stop after the save question with
    // one warning and no write. The cases show the order of the checks. In "row order", an earlier
    // row wins over a later one. In "field order", the first column wins. In "empty fields before
    // keys", empty-field checks over all rows come before key and number checks. Only key and
    // number messages carry a row number.
    const struct {
        const char* what;
        QList<std::pair<int, QStringList>> rows; // grid row and its cells
        QString message;
    } cases[] = {
        {"empty name",
         {{2, {u"0"_s, u"1"_s, u""_s, u"6000"_s, u"9"_s, u"150"_s}}},
         u"利用区分名称が未入力です。"_s},
        {"row order",
         {{1, {u"0"_s, u"0"_s, u"a"_s, u""_s, u"9"_s, u"1"_s}},
          {2, {u"0"_s, u"1"_s, u""_s, u"1"_s, u"9"_s, u"1"_s}}},
         u"利用金額下限が未入力です。"_s},
        {"field order",
         {{3, {u"1"_s, u"0"_s, u"団体"_s, u"0"_s, u""_s, u""_s}}},
         u"利用金額上限が未入力です。"_s},
        {"empty bath tax",
         {{4, {u"2"_s, u"0"_s, u"日帰り"_s, u"0"_s, u"0"_s, u""_s}}},
         u"入湯税額が未入力です。"_s},
        {"no SUBID: the row is not checked, but it has no key",
         {{7, {u"5"_s, u""_s, u""_s, u""_s, u""_s, u""_s}}},
         u"7行目のSUBIDが未入力です。"_s},
        {"key not a number",
         {{7, {u"x1"_s, u"0"_s, u"a"_s, u"0"_s, u"0"_s, u"0"_s}}},
         u"7行目のIDには整数を入力して下さい。"_s},
        {"amount not a number",
         {{7, {u"6"_s, u"0"_s, u"a"_s, u"0"_s, u"1万"_s, u"0"_s}}},
         u"7行目の利用金額上限には整数を入力して下さい。"_s},
        {"empty fields before keys",
         {{7, {u"x1"_s, u"0"_s, u"a"_s, u"0"_s, u"0"_s, u"0"_s}},
          {8, {u"6"_s, u"0"_s, u""_s, u"0"_s, u"0"_s, u"0"_s}}},
         u"利用区分名称が未入力です。"_s},
        {"key given twice",
         {{8, {u"1"_s, u"0"_s, u"団体2"_s, u"0"_s, u"0"_s, u"0"_s}}},
         u"8行目のIDとSUBIDが3行目と重複しています。"_s},
    };
    const QStringList before = table();
    // open() replaces the previous window, so each case starts from the stored rows and not from
    // the last case's cells.
    for (const auto& c : cases) {
        open();
        messages.clear();
        for (const auto& [row, cells] : c.rows)
            setRow(row, cells);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, c.message})) << c.what;
        EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation) << c.what;
        EXPECT_EQ(table(), before) << c.what;
    }

    // Cancel on the question: nothing checked, nothing written.
    open();
    messages.clear();
    messages.answer(MsgResult::Cancel);
    // Clearing row 1's name would fail a check, but Cancel means no check runs.
    grid->SetText(3, 1, QString());
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion}));
    EXPECT_EQ(table(), before);
}

TEST_F(UsageClassWindowTest, AFailedInsertLeavesTheStoredRowsInPlace) {
    // The trigger aborts every insert. The save's removal of the stored rows runs first, so a
    // failed insert tests that this removal is undone.
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER ro BEFORE INSERT ON T_KVX_SOKYAKU "
                                       "BEGIN SELECT RAISE(ABORT, 'read only'); END")));
    const QStringList before = table();
    open();
    test::typeIntoCell(*grid, 3, 3, QStringLiteral("dantai"));
    press(Qt::Key_F5);
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts().first(), kSaveQuestion);
    // The failure report includes the database's own error text raised by the trigger.
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("read only")));
    EXPECT_NE(messages.texts().last(), kSaved);
    // Rolled back at once: no transaction is left open and the delete is undone.
    EXPECT_EQ(G_DB->PG_TRANXXXX().toInt64(), 0);
    EXPECT_EQ(table(), before);
    EXPECT_EQ(grid->GetText(3, 3), QStringLiteral("dantai")); // the edit stays on screen
}

TEST_F(UsageClassWindowTest, MoreRowsThanTheGridHoldsSurviveASave) {
    // SUBIDs 2 to 9 are added under ID 0. SUBID 2, for example, gets the band 200000 to 299999.
    // Together with the six existing rows that makes 14, which is more than kGridRows if the grid
    // is to grow.
    for (int subId = 2; subId <= 9; ++subId)
        db.exec(QStringLiteral("INSERT INTO T_KVX_SOKYAKU VALUES (0, %1, '一般宿泊', %2, %3, 150)")
                    .arg(subId)
                    .arg(subId * 100000)
                    .arg(subId * 100000 + 99999));
    const QStringList before = table();
    ASSERT_EQ(before.size(), 14);
    open();
    EXPECT_EQ(grid->MaxRows(), 14);
    // A save with no edits must write all 14 rows back unchanged.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(table(), before);
}

TEST_F(UsageClassWindowTest, F12ClosesWithoutSaving) {
    const QStringList before = table();
    open();
    // Even with an unsaved edit, F12 in this window closes without asking and writes nothing.
    test::typeIntoCell(*grid, 3, 1, QStringLiteral("changed"));
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(table(), before);
}

} // namespace
} // namespace kvx
