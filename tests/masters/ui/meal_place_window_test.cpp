// FR_SYOKUBAX by its keys: a rename and a new place stored with F5, and a place that a stay's
// meal details or the inn's defaults still name refused at the save with nothing written,
// while an unused one goes — checked in T_KVX_SYOKUBASYO.
#include "grid/grid.h"
#include "masters/meal_place_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

const QString kSaveQuestion = QStringLiteral("編集したデータを保存しますか。");
const QString kSaved = QStringLiteral("正常に保存されました。");

class MealPlaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char16_t* sql :
             {u"DELETE FROM T_KVX_SYOKUBASYO",
              u"INSERT INTO T_KVX_SYOKUBASYO (CODE, NAME) VALUES (1, '部屋食')",
              u"INSERT INTO T_KVX_SYOKUBASYO (CODE, NAME) VALUES (2, '食事処')",
              u"INSERT INTO T_KVX_SYOKUBASYO (CODE, NAME) VALUES (3, '宴会場')",
              u"INSERT INTO T_KVX_SYOKUJI (ID, CKIDATE, CKODATE, BASYO) VALUES ('000001', "
              u"#2026/12/12#, #2026/12/14#, 2)",
              u"INSERT INTO T_KVX_SYOKUJISET (YUSYOKUJI, CHOSYOKUJI, BASYO) VALUES ('18:00', "
              u"'07:30', 1)"})
            ASSERT_TRUE(db.exec(QString::fromUtf16(sql)));
        window = std::make_unique<MealPlaceWindow>();
        ASSERT_TRUE(test::waitForActive(*window));
        grid = window->grid();
    }
    QStringList stored() {
        return db.rows(QStringLiteral("SELECT CODE, NAME FROM T_KVX_SYOKUBASYO ORDER BY CODE"));
    }
    QStringList shown() const {
        QStringList rows;
        for (int row = 1; row <= grid->MaxRows(); ++row)
            rows << grid->GetText(1, row) + u'|' + grid->GetText(2, row);
        return rows;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<MealPlaceWindow> window;
    Grid* grid = nullptr;
};

TEST_F(MealPlaceWindowTest, ARenameAndANewPlaceAreStoredAndAnUnusedOneGoes) {
    EXPECT_EQ(window->objectName(), QStringLiteral("FR_SYOKUBAX"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("食事場所マスタ"));
    EXPECT_EQ(shown(), stored());

    test::typeIntoCell(*grid, 2, 2, QStringLiteral("お食事処 花"));
    grid->setActiveCell(2, 3);
    press(Qt::Key_F3); // 宴会場: no stay names it
    press(Qt::Key_F2);
    test::typeIntoCell(*grid, 2, 3, QStringLiteral("個室"));
    EXPECT_EQ(grid->GetText(1, 3), QStringLiteral("3")) << "the next code after the largest shown";
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("1|部屋食"), QStringLiteral("2|お食事処 花"),
                                     QStringLiteral("3|個室")}));
    EXPECT_FALSE(window->isEdited());
}

TEST_F(MealPlaceWindowTest, APlaceStillNamedIsRefusedAtTheSaveAndNothingIsWritten) {
    struct Case {
        int row;
        QString message;
    };
    const Case cases[] = {
        {2, QStringLiteral("食事場所「食事処」は1件の宿泊の食事場所のため削除できません。"
                           "名称は変更できます。")},
        {1, QStringLiteral("食事場所「部屋食」は既定の食事場所のため削除できません。")},
    };
    const QStringList before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        messages.clear();
        test::typeIntoCell(*grid, 2, 3, QStringLiteral("大広間")); // an edit beside it
        grid->setActiveCell(2, c.row);
        press(Qt::Key_F3);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, c.message}));
        EXPECT_EQ(stored(), before);
        messages.answer(MsgResult::No);
        press(Qt::Key_F12);
        window = std::make_unique<MealPlaceWindow>();
        ASSERT_TRUE(test::waitForActive(*window));
        grid = window->grid();
    }
}

} // namespace
} // namespace kvx
