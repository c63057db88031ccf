// FR_SYUKUZEI driven by its keys on a real database: F3 copies in the starting places, the
// current row's source shows below the grid, a place is ticked and F5 stores the rules, the places
// in force and the day-use setting; a row that would give a night two taxes is refused with nothing
// written.
#include "grid/grid.h"
#include "masters/lodging_tax_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;
using namespace Qt::StringLiterals;

const QString kSaveQuestion = u"編集したデータを保存しますか。"_s;
const QString kSaved = u"正常に保存されました。"_s;

class LodgingTaxWindowTest : public ::testing::Test {
protected:
    void open() {
        window = std::make_unique<LodgingTaxWindow>();
        ASSERT_TRUE(test::waitForActive(*window));
        grid = window->grid();
        grid->setFocus();
    }
    QListWidgetItem* place(const QString& code) {
        const QList<QListWidgetItem*> found =
            window->authorities()->findItems(code, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    int rowsOf(const QString& code) {
        int rows = 0;
        for (int row = 1; row <= grid->MaxRows(); ++row)
            rows += grid->GetText(1, row) == code;
        return rows;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<LodgingTaxWindow> window;
    Grid* grid = nullptr;
};

TEST_F(LodgingTaxWindowTest, StartingPlacesAreCopiedInTickedAndStored) {
    open();
    EXPECT_EQ(window->windowTitle(), u"宿泊税マスタ"_s);
    EXPECT_EQ(window->functionButton(2)->text(), u"初期データ取込(F3)"_s);
    EXPECT_EQ(window->authorities()->count(), 0);
    // The inn's own Kyoto row stays as typed; F3 brings the other places only.
    grid->SetText(1, 1, u"京都市"_s);
    grid->SetText(2, 1, u"宿泊税（京都市）"_s);
    grid->SetText(3, 1, u"2026/03/01"_s);
    grid->SetText(5, 1, u"0"_s);
    grid->SetText(7, 1, u"300"_s);
    press(Qt::Key_F3);
    EXPECT_EQ(rowsOf(u"京都市"_s), 1);
    EXPECT_EQ(rowsOf(u"北海道"_s), 3);
    // Below the grid, where the current row's figures come from.
    grid->setActiveCell(1, 1);
    press(Qt::Key_Down);
    EXPECT_EQ(grid->GetText(1, 2), u"東京都"_s);
    EXPECT_TRUE(window->source()->text().startsWith(u"出典（東京都）：https://"_s))
        << window->source()->text().toStdString();
    press(Qt::Key_Up);
    EXPECT_TRUE(window->source()->text().startsWith(u"出典（京都市）：https://"_s));
    ASSERT_NE(place(u"京都市"_s), nullptr);
    ASSERT_NE(place(u"倶知安町"_s), nullptr);
    place(u"京都市"_s)->setCheckState(Qt::Checked);
    window->dayUseBathTaxFree()->setChecked(true);

    messages.answer(MsgResult::Ok);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), (QStringList{kSaveQuestion, kSaved}));
    EXPECT_EQ(db.rows(u"SELECT CODE FROM T_KVX_SYUKUZEIUSE"_s), QStringList{u"京都市"_s});
    EXPECT_EQ(db.rows(u"SELECT NAME, FROMDATE, TODATE, LOWER, UPPER, AMOUNT, RATE FROM "
                      "T_KVX_SYUKUZEI WHERE CODE = '京都市'"_s),
              QStringList{u"宿泊税（京都市）|2026/03/01|NULL|0|NULL|300|NULL"_s});
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_SYUKUZEI WHERE CODE = '倶知安町' AND "
                      "RATE IS NOT NULL"_s),
              QStringList{u"2"_s});
    EXPECT_EQ(db.rows(u"SELECT HIGAERIMEN FROM T_KVX_NYUTOZEISET"_s), QStringList{u"1"_s});

    // Opened again: as stored.
    open();
    EXPECT_EQ(rowsOf(u"北海道"_s), 3);
    EXPECT_EQ(place(u"京都市"_s)->checkState(), Qt::Checked);
    EXPECT_EQ(place(u"北海道"_s)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(window->dayUseBathTaxFree()->isChecked());
}

TEST_F(LodgingTaxWindowTest, OverlappingTiersAreRefusedAndNothingIsWritten) {
    open();
    press(Qt::Key_F3);
    messages.answer(MsgResult::Ok);
    press(Qt::Key_F5);
    const QStringList stored = db.rows(u"SELECT * FROM T_KVX_SYUKUZEI ORDER BY CODE"_s);
    ASSERT_FALSE(stored.isEmpty());

    // A second Tokyo row over the first one's tier.
    int free = 1;
    while (!grid->GetText(1, free).isEmpty())
        ++free;
    int tokyo = 1;
    while (grid->GetText(1, tokyo) != u"東京都"_s)
        ++tokyo;
    for (const auto& [col, text] : QList<std::pair<int, QString>>{{1, u"東京都"_s},
                                                                  {2, u"宿泊税（東京都）"_s},
                                                                  {3, u"2026/01/01"_s},
                                                                  {5, u"12000"_s},
                                                                  {7, u"300"_s}})
        grid->SetText(col, free, text);
    messages.clear();
    messages.answer(MsgResult::Ok);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              (QStringList{kSaveQuestion,
                           u"%1行目と%2行目：同じ地域で適用期間と宿泊料金の範囲が重なっています。"_s
                               .arg(tokyo)
                               .arg(free)}));
    EXPECT_EQ(db.rows(u"SELECT * FROM T_KVX_SYUKUZEI ORDER BY CODE"_s), stored);
}

} // namespace
} // namespace kvx
