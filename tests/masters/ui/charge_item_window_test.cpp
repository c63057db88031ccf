// FR_MSTRIYOX: charge items of each class added, numbered, changed, reordered and deleted
// through the keys, checked in T_KVX_KOMOKU, their reduced-rate marks and meal parts in
// T_KVX_KOMOKUZEI and the meals a unit brings in T_KVX_KOMOKUSYOKU.
#include "grid/grid.h"
#include "masters/charge_item_window.h"
#include "meals/item_meals.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/session_state.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;
using namespace Qt::StringLiterals;
using Col = ChargeItemWindow::Column;

const QString kSaveQuestion = u"編集したデータを保存しますか。"_s;
const QString kSaved = u"正常に保存されました。"_s;
const QString kDeleteQuestion = u"選択したデータを削除します。よろしいですか。"_s;
const QString kDeleted = u"正常に削除されました。"_s;

class ChargeItemWindowTest : public ::testing::Test {
protected:
    ChargeItemWindow& open() {
        window = std::make_unique<ChargeItemWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
        grid = window->findChild<Grid*>(u"SP_RIYOXXXX"_s);
        grid->setFocus();
        return *window;
    }
    void showClass(int option) {
        window->classOption(option)->click();
        grid->setFocus();
    }
    // F2, then the name, the price and the tax class typed in the new row.
    int addItem(const QString& name, const QString& price, int taxClass) {
        press(Qt::Key_F2);
        const int row = grid->MaxRows();
        if (!name.isEmpty())
            test::typeIntoCell(*grid, Col::ColName, row, name);
        if (!price.isEmpty())
            test::typeIntoCell(*grid, Col::ColPrice, row, price);
        if (taxClass >= 0)
            test::chooseInCell(*grid, Col::ColTaxClass, row, taxClass);
        return row;
    }
    void markRow(int row) {
        grid->setFocus();
        grid->setActiveCell(Col::ColDelete, row);
        press(Qt::Key_Space);
    }
    QStringList items(const QString& kbn) {
        return db.rows(u"SELECT ID, NAME, TANKA, KAZEI, SOKYAKU, ORDERNO FROM T_KVX_KOMOKU "
                       u"WHERE KBN = '"_s +
                       kbn + u"' ORDER BY ID"_s);
    }
    QStringList column(int col) const {
        QStringList texts;
        for (int row = 1; row <= grid->MaxRows(); ++row)
            texts << grid->GetText(col, row);
        return texts;
    }
    QStringList months(int row) const {
        QStringList texts;
        for (int col = Col::ColFirstMonth; col <= Col::ColLastMonth; ++col)
            texts << grid->GetText(col, row);
        return texts;
    }
    void insertItem(const QString& kbn, const QString& id, const QString& name, int order) {
        ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_KOMOKU VALUES ('"_s + id + u"', '"_s + kbn +
                            u"', '"_s + name + u"', '"_s + name +
                            u"', 100, 0, '*', 1,1,1,1,1,1,1,1,1,1,1,1, %1, "
                            u"'2024/01/05 09:00:00', '2024/01/05 09:00:00', 0)"_s.arg(order)));
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<ChargeItemWindow> window;
    Grid* grid = nullptr;
};

TEST_F(ChargeItemWindowTest, OpensOnTheLodgingItemsUnderItsHeaders) {
    open();
    EXPECT_EQ(window->windowTitle(), u"利用項目保守"_s);
    ASSERT_NE(grid, nullptr);
    QStringList headers;
    for (int col = 1; col <= grid->MaxCols(); ++col)
        headers << grid->columnHeader(col);
    QStringList expected = {u"削除"_s,     u"項目ID"_s,     u"項目名称"_s, u"領収書用名称"_s,
                            u"単価"_s,     u"うち食事代"_s, u"課税"_s,     u"軽減"_s,
                            u"小人向"_s,   u"夕食"_s,       u"朝食"_s,     u"昼食"_s,
                            u"送客区分"_s, u"　"_s};
    for (int month = 1; month <= 12; ++month)
        expected << u"%1月"_s.arg(month);
    expected << QString();
    EXPECT_EQ(headers, expected);
    for (int col = 1; col <= grid->MaxCols(); ++col)
        EXPECT_EQ(grid->isColumnHiddenAt(col), col == Col::ColId || col == Col::ColUsageId) << col;

    QStringList options;
    for (int i = 0; i < ChargeItemWindow::kClasses; ++i)
        options << window->findChild<QRadioButton*>(u"OP_RIYOKBNX_%1"_s.arg(i))->text();
    EXPECT_EQ(options, QStringList({u"宿泊項目"_s, u"飲食項目"_s, u"非課税（立替等）項目"_s,
                                    u"クーポン・予約金等"_s}));
    EXPECT_TRUE(window->classOption(0)->isChecked());
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions, QStringList({{},
                                     u"行挿入(F2)"_s,
                                     {},
                                     u"削除(F4)"_s,
                                     u"保存(F5)"_s,
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     u"終了(F12)"_s}));
    EXPECT_EQ(window->findChild<QPushButton*>(u"BT_UPXXXXXX"_s)->text(), u"選択行を上へ移動"_s);
    EXPECT_EQ(window->findChild<QPushButton*>(u"BT_DOWNXXXX"_s)->text(), u"選択行を下へ移動"_s);

    ASSERT_EQ(grid->MaxRows(), 4);
    EXPECT_EQ(column(Col::ColId),
              QStringList({u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s}));
    QStringList row2;
    for (int col = Col::ColDelete; col <= Col::ColUsageName; ++col)
        row2 << grid->GetText(col, 2);
    EXPECT_EQ(row2, QStringList({u"0"_s, u"000002"_s, u"1泊2食（小人）"_s,
                                 u"ご宿泊料（1泊2食・小人）"_s, u"10000"_s, QString(), u"課税"_s,
                                 u"0"_s, u"1"_s, QString(), QString(), QString(), u"(全て)"_s}));
    EXPECT_EQ(months(2), QStringList(12, u"1"_s));
    EXPECT_EQ(grid->comboList(Col::ColUsageName, 1),
              QStringList({u"(全て)"_s, u"一般宿泊"_s, u"団体"_s, u"日帰り"_s, u"修学旅行"_s,
                           u"入湯税対象外"_s}));
    EXPECT_EQ(grid->comboList(Col::ColUsageId, 1),
              QStringList({u"*"_s, u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(grid->GetText(Col::ColUsageId, 1), u"*"_s);
}

TEST_F(ChargeItemWindowTest, NewItemsAreNumberedWithinTheirClass) {
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_KOMOKU WHERE KBN = '4'"_s));
    insertItem(u"2"_s, u"000007"_s, u"地酒"_s, 5);
    open();

    // An empty class starts at 000001; several new rows follow one another.
    showClass(3);
    EXPECT_EQ(grid->MaxRows(), 0);
    addItem(u"予約金"_s, u"5000"_s, 1);
    const int second = addItem(u"クーポン"_s, QString(), 0);
    test::chooseInCell(*grid, Col::ColUsageName, second, 2); // 団体, class 1
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(items(u"4"_s),
              QStringList({u"000001|予約金|5000|1||1"_s, u"000002|クーポン|0|0|1|2"_s}));
    // Shown again with their numbers: a second save updates them, stores nothing twice.
    EXPECT_EQ(column(Col::ColId), QStringList({u"000001"_s, u"000002"_s}));
    EXPECT_EQ(grid->GetText(Col::ColUsageName, 2), u"団体"_s);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(items(u"4"_s).size(), 2);

    // After 000001 and 000007 comes 000008, whatever the other classes hold.
    showClass(1);
    addItem(u"おつまみ"_s, u"500"_s, 0);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    const QStringList class2 = items(u"2"_s);
    ASSERT_EQ(class2.size(), 6);
    EXPECT_EQ(class2.last(), u"000008|おつまみ|500|0||6"_s); // no usage class chosen
    EXPECT_EQ(items(u"1"_s).size(), 4);
}

TEST_F(ChargeItemWindowTest, DeletesTheMarkedItemsOfTheShownClassOnly) {
    open();
    markRow(1);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList({kDeleteQuestion, kDeleted}));
    EXPECT_EQ(messages.shown().first().icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown().last().icon, MsgIcon::Information);
    EXPECT_EQ(column(Col::ColId), QStringList({u"000002"_s, u"000003"_s, u"000004"_s}));
    EXPECT_EQ(db.rows(u"SELECT KBN FROM T_KVX_KOMOKU WHERE ID = '000001' ORDER BY KBN"_s),
              QStringList({u"2"_s, u"3"_s, u"4"_s}));

    // Nothing marked.
    messages.clear();
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(),
              QStringList({kDeleteQuestion, u"削除対象のデータが存在しません。"_s}));

    // Cancel keeps the marks and the items.
    messages.clear();
    markRow(1);
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList({kDeleteQuestion}));
    EXPECT_EQ(items(u"1"_s).size(), 3);
    EXPECT_EQ(grid->GetText(Col::ColDelete, 1), u"1"_s);
    markRow(1); // unmarked again

    // Only rows never saved: nothing to delete in the table, still told, and gone on screen.
    messages.clear();
    const int row = addItem(u"未保存"_s, QString(), 0);
    markRow(row);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList({kDeleteQuestion, kDeleted}));
    EXPECT_EQ(grid->MaxRows(), 3);
    EXPECT_EQ(items(u"1"_s).size(), 3);

    // The class shown stays the class deleted from.
    showClass(3);
    markRow(2);
    press(Qt::Key_F4);
    EXPECT_TRUE(window->classOption(3)->isChecked());
    EXPECT_EQ(column(Col::ColName), QStringList({u"予約金"_s}));
    EXPECT_EQ(items(u"4"_s), QStringList({u"000001|予約金|0|1|*|1"_s}));
}

TEST_F(ChargeItemWindowTest, ItemsThatChargeLinesUseAreNotDeleted) {
    const auto addLine = [&](const QString& table, const QString& kbn, const QString& item) {
        ASSERT_TRUE(db.exec(u"INSERT INTO "_s + table +
                            u" (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, TANKA, SURYO, RYOSYUNO) "
                            u"VALUES ('000001', '2024/03/15', '2024/03/16', '"_s +
                            kbn + u"', 1, '"_s + item + u"', 100, 1, 1)"_s));
    };
    addLine(u"T_KVX_MEISAI"_s, u"1"_s, u"000002"_s);
    addLine(u"T_KVX_MEISAIBK"_s, u"1"_s, u"000004"_s);
    // The drinks' 000001 is used, not the lodging item of that number.
    addLine(u"T_KVX_MEISAI"_s, u"2"_s, u"000001"_s);
    const auto refusal = [](int row, const QString& name) {
        return u"%1行目「%2」\nこの項目は利用明細で使用されているため削除できません。"_s.arg(
            QString::number(row), name);
    };
    open();
    const QStringList before = items(u"1"_s);
    const QString name2 = grid->GetText(Col::ColName, 2);
    const QString name4 = grid->GetText(Col::ColName, 4);
    struct Case {
        QList<int> rows;
        QString refusal;
    };
    const QList<Case> cases = {
        {{1, 2}, refusal(2, name2)}, // an unused item marked with it goes neither
        {{4}, refusal(4, name4)},    // lines kept aside use items too
        {{2, 4}, refusal(2, name2)},
    };
    for (const Case& c : cases) {
        messages.clear();
        for (int row : c.rows)
            markRow(row);
        press(Qt::Key_F4);
        EXPECT_EQ(messages.texts(), QStringList({kDeleteQuestion, c.refusal}));
        EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(items(u"1"_s), before);
        EXPECT_EQ(column(Col::ColId),
                  QStringList({u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s}));
        for (int row : c.rows) {
            EXPECT_EQ(grid->GetText(Col::ColDelete, row), u"1"_s) << row;
            markRow(row); // unmarked for the next case
        }
    }

    // Unused items still go.
    messages.clear();
    markRow(1);
    markRow(3);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList({kDeleteQuestion, kDeleted}));
    EXPECT_EQ(column(Col::ColId), QStringList({u"000002"_s, u"000004"_s}));
    EXPECT_EQ(db.rows(u"SELECT ID FROM T_KVX_KOMOKU WHERE KBN = '1' ORDER BY ID"_s),
              QStringList({u"000002"_s, u"000004"_s}));
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_KOMOKU WHERE KBN = '2' AND ID = '000001'"_s),
              QStringList({u"1"_s}));
}

TEST_F(ChargeItemWindowTest, SaveChecksTheRowsThatAreNotBlank) {
    const struct {
        const char* what;
        QString name;
        QString price;
        int taxClass;
        QString message;
    } cases[] = {
        {"no tax class", u"入湯料"_s, {}, -1, u"5行目の課税・非課税区分が未入力です。"_s},
        {"a price but no name: the name first",
         {},
         u"300"_s,
         -1,
         u"5行目の項目名称が未入力です。"_s},
        {"a tax class but no name", {}, {}, 1, u"5行目の項目名称が未入力です。"_s},
        {"a name of blanks", u"  "_s, {}, 0, u"5行目の項目名称が未入力です。"_s},
    };
    const QStringList before = items(u"1"_s);
    for (const auto& c : cases) {
        open();
        messages.clear();
        addItem(c.name, c.price, c.taxClass);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, c.message})) << c.what;
        EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation) << c.what;
        EXPECT_EQ(items(u"1"_s), before) << c.what;
        EXPECT_EQ(grid->MaxRows(), 5) << c.what; // the grid as it was
    }

    // A blank row is left out; Cancel writes nothing.
    open();
    messages.clear();
    press(Qt::Key_F2);
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion}));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaveQuestion, kSaved}));
    EXPECT_EQ(items(u"1"_s).size(), 4);
}

TEST_F(ChargeItemWindowTest, AFailedInsertUndoesTheUpdatesOfTheSameSave) {
    ASSERT_TRUE(db.exec(u"CREATE TRIGGER ro BEFORE INSERT ON T_KVX_KOMOKU "
                        u"BEGIN SELECT RAISE(ABORT, 'read only'); END"_s));
    const QStringList before = items(u"1"_s);
    open();
    test::typeIntoCell(*grid, Col::ColPrice, 1, u"16000"_s);
    addItem(u"新しい項目"_s, u"100"_s, 0);
    press(Qt::Key_F5);
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().last().contains(u"read only"_s));
    EXPECT_EQ(G_DB->PG_TRANXXXX().toInt64(), 0);
    EXPECT_EQ(items(u"1"_s), before); // the price update is undone with the failed insert
    EXPECT_EQ(grid->MaxRows(), 5);    // the edits stay on screen
    EXPECT_EQ(grid->GetText(Col::ColPrice, 1), u"16000"_s);
}

TEST_F(ChargeItemWindowTest, ReducedRateMarksAreSavedLoadedAndDeletedWithTheirItems) {
    auto marks = [this] {
        return db.rows(u"SELECT KBN, ID, KEIGEN FROM T_KVX_KOMOKUZEI ORDER BY KBN, ID"_s);
    };
    // Item 000001 exists in every class; only the class shown is touched.
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_KOMOKUZEI (ID, KBN, KEIGEN, CREDATE, UPDDATE) "
                        u"VALUES ('000001', '1', 1, "
                        u"'2024/01/05 09:00:00', '2024/01/05 09:00:00')"_s));
    open();
    EXPECT_EQ(grid->GetText(Col::ColReduced, 1), u"1"_s);
    EXPECT_EQ(grid->GetText(Col::ColReduced, 2), u"0"_s);

    // Space in the box marks an existing item; a new item is marked under its new number.
    showClass(1);
    grid->setActiveCell(Col::ColReduced, 1);
    press(Qt::Key_Space);
    const int sweets = addItem(u"お土産菓子（持ち帰り）"_s, u"1080"_s, 0);
    grid->setActiveCell(Col::ColReduced, sweets);
    press(Qt::Key_Space);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(marks(), QStringList({u"1|000001|1"_s, u"2|000001|1"_s, u"2|000005|1"_s}));
    EXPECT_EQ(column(Col::ColReduced), QStringList({u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"1"_s}));

    // Saved again unchanged: the marks stay, with the time they were made.
    const QStringList made = db.rows(u"SELECT CREDATE FROM T_KVX_KOMOKUZEI ORDER BY KBN, ID"_s);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(marks().size(), 3);
    EXPECT_EQ(db.rows(u"SELECT CREDATE FROM T_KVX_KOMOKUZEI ORDER BY KBN, ID"_s), made);

    // Unmarked: the row goes, the item is back at the standard rate.
    grid->setActiveCell(Col::ColReduced, 1);
    press(Qt::Key_Space);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(marks(), QStringList({u"1|000001|1"_s, u"2|000005|1"_s}));

    // The mark goes with its item, in this class only.
    markRow(5);
    messages.clear();
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList({kDeleteQuestion, kDeleted}));
    EXPECT_EQ(marks(), QStringList({u"1|000001|1"_s}));
    // A new item taking the freed number starts at the standard rate.
    addItem(u"地酒"_s, u"900"_s, 0);
    press(Qt::Key_F5);
    EXPECT_EQ(items(u"2"_s).last(), u"000005|地酒|900|0||5"_s);
    EXPECT_EQ(marks(), QStringList({u"1|000001|1"_s}));

    // A non-taxable item has no rate to reduce: refused, nothing written.
    showClass(2);
    const QStringList before = items(u"3"_s);
    grid->setActiveCell(Col::ColReduced, 2);
    press(Qt::Key_Space);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList({kSaveQuestion, u"2行目の非課税項目は軽減税率の対象にできません。"_s}));
    EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(items(u"3"_s), before);
    EXPECT_EQ(marks(), QStringList({u"1|000001|1"_s}));
}

TEST_F(ChargeItemWindowTest, MealPartsOfLodgingItemsAreTypedNextToThePriceAndKeptWithinIt) {
    const auto rows = [this] {
        return db.rows(u"SELECT KBN, ID, KEIGEN, SYOKUJI FROM T_KVX_KOMOKUZEI ORDER BY KBN, ID"_s);
    };
    open();
    // Tab from the price goes to the meal part.
    grid->setActiveCell(Col::ColPrice, 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->activeCol(), int(Col::ColMealPart));
    test::typeText(u"5000"_s);
    press(Qt::Key_Return);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(rows(), QStringList({u"1|000001|0|5000"_s}));
    EXPECT_EQ(column(Col::ColMealPart), QStringList({u"5000"_s, {}, {}, {}}));

    // Row 4 is 素泊まり at 7,000: the meal part may take all of the price, not more.
    const struct {
        QString typed;
        QString message;
        QStringList stored;
    } cases[] = {
        {u"8000"_s, u"4行目のうち食事代が単価を超えています。"_s, {u"1|000001|0|5000"_s}},
        {u"7000"_s, kSaved, {u"1|000001|0|5000"_s, u"1|000004|0|7000"_s}},
        {u"0"_s, kSaved, {u"1|000001|0|5000"_s}}, // 0 is none: the row goes
    };
    for (const auto& c : cases) {
        messages.clear();
        test::typeIntoCell(*grid, Col::ColMealPart, 4, c.typed);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, c.message}))
            << c.typed.toStdString();
        EXPECT_EQ(rows(), c.stored) << c.typed.toStdString();
    }

    // The reduced-rate mark shares the item's row: the row stays while either is set.
    grid->setActiveCell(Col::ColReduced, 1);
    press(Qt::Key_Space);
    press(Qt::Key_F5);
    EXPECT_EQ(rows(), QStringList({u"1|000001|1|5000"_s}));
    test::typeIntoCell(*grid, Col::ColMealPart, 1, u"0"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(rows(), QStringList({u"1|000001|1|NULL"_s}));
    grid->setActiveCell(Col::ColReduced, 1);
    press(Qt::Key_Space);
    press(Qt::Key_F5);
    EXPECT_TRUE(rows().isEmpty());

    // Other classes have no meal part to enter: the column is not shown.
    showClass(1);
    EXPECT_TRUE(grid->isColumnHiddenAt(Col::ColMealPart));
    showClass(0);
    EXPECT_FALSE(grid->isColumnHiddenAt(Col::ColMealPart));
}

QString mealProblem(int row, const QString& meal) {
    return u"%1行目の%2の数は0から9までの整数で入力してください。"_s.arg(QString::number(row),
                                                                         meal);
}

TEST_F(ChargeItemWindowTest, MealsOfLodgingAndFoodItemsAreTypedSavedAndShownAgain) {
    const auto meals = [this] {
        return db.rows(u"SELECT KBN, ID, YUSYOKU, CHOSYOKU, CHUSYOKU FROM T_KVX_KOMOKUSYOKU "
                       u"ORDER BY KBN, ID"_s);
    };
    const auto shownMeals = [this](int row) {
        return QStringList({grid->GetText(Col::ColDinners, row),
                            grid->GetText(Col::ColBreakfasts, row),
                            grid->GetText(Col::ColLunches, row)});
    };
    open();
    // Tab from 小人向 goes on to the meals.
    grid->setActiveCell(Col::ColChild, 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->activeCol(), int(Col::ColDinners));
    test::typeText(u"1"_s);
    press(Qt::Key_Return);
    test::typeIntoCell(*grid, Col::ColBreakfasts, 1, u"1"_s);
    test::typeIntoCell(*grid, Col::ColDinners, 2, u"1"_s);
    test::typeIntoCell(*grid, Col::ColBreakfasts, 2, u"1"_s);
    // A new item is numbered before its meals are stored under the number.
    const int dayUse = addItem(u"日帰り昼食付"_s, u"4000"_s, 0);
    test::typeIntoCell(*grid, Col::ColLunches, dayUse, u"1"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    const QStringList saved = {u"1|000001|1|1|0"_s, u"1|000002|1|1|0"_s, u"1|000005|0|0|1"_s};
    EXPECT_EQ(meals(), saved);

    // Shown again at the next opening; none is empty.
    open();
    EXPECT_EQ(shownMeals(1), QStringList({u"1"_s, u"1"_s, {}}));
    EXPECT_EQ(shownMeals(3), QStringList({{}, {}, {}}));
    EXPECT_EQ(shownMeals(5), QStringList({{}, {}, u"1"_s}));

    // A count that cannot be stored is refused naming its row and meal; nothing written.
    const struct {
        int col;
        int row;
        QString typed;
        QString message;
        QString before;
    } refused[] = {
        {Col::ColDinners, 1, u"10"_s, mealProblem(1, u"夕食"_s), u"1"_s},
        {Col::ColLunches, 3, u"12"_s, mealProblem(3, u"昼食"_s), {}},
    };
    for (const auto& c : refused) {
        messages.clear();
        test::typeIntoCell(*grid, c.col, c.row, c.typed);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, c.message}));
        EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(meals(), saved);
        EXPECT_EQ(grid->GetText(c.col, c.row), c.typed); // kept to be put right
        test::typeIntoCell(*grid, c.col, c.row, c.before.isEmpty() ? u"0"_s : c.before);
    }
    // All three 0: the item brings none, its row goes.
    test::typeIntoCell(*grid, Col::ColDinners, 2, u"0"_s);
    test::typeIntoCell(*grid, Col::ColBreakfasts, 2, u"0"_s);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(meals(), QStringList({u"1|000001|1|1|0"_s, u"1|000005|0|0|1"_s}));

    // Food items bring meals too: an added dinner.
    showClass(1);
    EXPECT_FALSE(grid->isColumnHiddenAt(Col::ColDinners));
    const int extra = addItem(u"追加夕食"_s, u"6000"_s, 0);
    test::typeIntoCell(*grid, Col::ColDinners, extra, u"1"_s);
    press(Qt::Key_F5);
    const QString extraId = grid->GetText(Col::ColId, extra);
    EXPECT_EQ(meals().last(), u"2|%1|1|0|0"_s.arg(extraId));

    // Advances and coupons show none; meals kvxctl gave one stay as they were through a save.
    ASSERT_EQ(SaveItemMeals(u"3"_s, u"000001"_s, {1, 0, 0, false}), QString());
    for (const int option : {2, 3}) {
        showClass(option);
        for (int col = Col::ColDinners; col <= Col::ColLunches; ++col)
            EXPECT_TRUE(grid->isColumnHiddenAt(col)) << option << " " << col;
        messages.clear();
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    }
    EXPECT_TRUE(meals().contains(u"3|000001|1|0|0"_s));
    showClass(0);
    EXPECT_FALSE(grid->isColumnHiddenAt(Col::ColLunches));
}

TEST_F(ChargeItemWindowTest, AnItemDeletedTakesItsMealsWithIt) {
    const auto meals = [this] {
        return db.rows(u"SELECT KBN, ID, YUSYOKU, CHOSYOKU, CHUSYOKU FROM T_KVX_KOMOKUSYOKU "
                       u"ORDER BY KBN, ID"_s);
    };
    ASSERT_EQ(SaveItemMeals(u"1"_s, u"000004"_s, {1, 1, 0, false}), QString());
    ASSERT_EQ(SaveItemMeals(u"2"_s, u"000004"_s, {0, 1, 0, false}), QString());
    // Left by an item deleted before its meals went with it.
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_KOMOKUSYOKU (ID, KBN, YUSYOKU, CHOSYOKU, CHUSYOKU) "
                        u"VALUES ('000005', '1', 2, 2, 2)"_s));
    open();
    markRow(4);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList({kDeleteQuestion, kDeleted}));
    EXPECT_EQ(meals(), QStringList({u"1|000005|2|2|2"_s, u"2|000004|0|1|0"_s}));

    // New items under the freed number and the left one bring nothing of their meals.
    addItem(u"新しい素泊まり"_s, u"7000"_s, 0);
    addItem(u"連泊素泊まり"_s, u"6500"_s, 0);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(column(Col::ColId),
              QStringList({u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s, u"000005"_s}));
    EXPECT_EQ(column(Col::ColDinners), QStringList(5, QString()));
    EXPECT_EQ(meals(), QStringList({u"2|000004|0|1|0"_s}));
}

TEST_F(ChargeItemWindowTest, AFailedMarkUndoesTheItemsOfTheSameSave) {
    ASSERT_TRUE(db.exec(u"CREATE TRIGGER ro BEFORE INSERT ON T_KVX_KOMOKUZEI "
                        u"BEGIN SELECT RAISE(ABORT, 'read only'); END"_s));
    const QStringList before = items(u"1"_s);
    open();
    test::typeIntoCell(*grid, Col::ColPrice, 1, u"16000"_s);
    const int row = addItem(u"新しい項目"_s, u"100"_s, 0);
    grid->setActiveCell(Col::ColReduced, row);
    press(Qt::Key_Space);
    press(Qt::Key_F5);
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().last().contains(u"read only"_s));
    EXPECT_EQ(items(u"1"_s), before); // the price and the new item are undone with the mark
    EXPECT_EQ(grid->GetText(Col::ColReduced, row), u"1"_s);
}

TEST_F(ChargeItemWindowTest, AClassWithMoreThanAHundredItemsShowsThemAll) {
    for (int i = 3; i <= 130; ++i)
        insertItem(u"3"_s, u"%1"_s.arg(i, 6, 10, QLatin1Char('0')), u"立替%1"_s.arg(i), i);
    open();
    showClass(2);
    ASSERT_EQ(grid->MaxRows(), 130);
    EXPECT_EQ(grid->GetText(Col::ColName, 130), u"立替130"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(items(u"3"_s).size(), 130);
    EXPECT_EQ(grid->MaxRows(), 130);
}

TEST_F(ChargeItemWindowTest, MonthsAndRowOrderFromTheKeyboard) {
    open();
    // Space in a month box turns it off; Space in the spacer column sets all twelve.
    grid->setActiveCell(Col::ColFirstMonth + 2, 1);
    press(Qt::Key_Space);
    grid->setActiveCell(Col::ColFirstMonth + 11, 1);
    press(Qt::Key_Space);
    QStringList expected(12, u"1"_s);
    expected[2] = expected[11] = u"0"_s;
    EXPECT_EQ(months(1), expected);
    grid->setActiveCell(Col::ColAllMonths, 1);
    press(Qt::Key_Space);
    EXPECT_EQ(months(1), QStringList(12, u"1"_s));

    // Ctrl+Down takes the row one place down, the cursor with it; the ends stay put.
    grid->setActiveCell(Col::ColName, 1);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(column(Col::ColId),
              QStringList({u"000002"_s, u"000001"_s, u"000003"_s, u"000004"_s}));
    EXPECT_EQ(grid->activeRow(), 2);
    grid->setActiveCell(Col::ColName, 1);
    press(Qt::Key_Up, Qt::ControlModifier);
    window->findChild<QPushButton*>(u"BT_UPXXXXXX"_s)->click();
    grid->setActiveCell(Col::ColName, 4);
    press(Qt::Key_Down, Qt::ControlModifier);
    window->findChild<QPushButton*>(u"BT_DOWNXXXX"_s)->click();
    EXPECT_EQ(column(Col::ColId),
              QStringList({u"000002"_s, u"000001"_s, u"000003"_s, u"000004"_s}));
    // The buttons, as the keys.
    grid->setActiveCell(Col::ColName, 4);
    window->findChild<QPushButton*>(u"BT_UPXXXXXX"_s)->click();
    EXPECT_EQ(column(Col::ColId),
              QStringList({u"000002"_s, u"000001"_s, u"000004"_s, u"000003"_s}));
    EXPECT_EQ(grid->activeRow(), 3);

    press(Qt::Key_F5);
    EXPECT_EQ(db.rows(u"SELECT ID FROM T_KVX_KOMOKU WHERE KBN = '1' ORDER BY ORDERNO, ID"_s),
              QStringList({u"000002"_s, u"000001"_s, u"000004"_s, u"000003"_s}));

    // The arrow keys move between the class options, and each choice shows its class.
    window->classOption(0)->setFocus();
    press(Qt::Key_Right);
    EXPECT_TRUE(window->classOption(1)->isChecked());
    EXPECT_EQ(grid->GetText(Col::ColName, 1), u"ビール（中瓶）"_s);
}

} // namespace
} // namespace kvx
