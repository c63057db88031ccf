// FR_SIHARAIX by its keys: the standard methods while none are stored, a rename and a new
// method stored with F5, cash never removed, a refused save writing nothing, and the question
// before unsaved edits are left — checked in T_KVX_PAYMETHOD.
#include "grid/grid.h"
#include "masters/payment_method_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

const QString kSaveQuestion = QStringLiteral("編集したデータを保存しますか。");
const QString kSaved = QStringLiteral("正常に保存されました。");
const QString kLeaveQuestion =
    QStringLiteral("画面上のデータは編集されています。編集済みデータを保存して終了しますか。");

class PaymentMethodWindowTest : public ::testing::Test {
protected:
    void open() {
        window = std::make_unique<PaymentMethodWindow>();
        ASSERT_TRUE(test::waitForActive(*window));
        grid = window->grid();
    }
    QStringList stored() {
        return db.rows(QStringLiteral("SELECT CODE, NAME FROM T_KVX_PAYMETHOD ORDER BY CODE"));
    }
    QStringList shown() const {
        QStringList rows;
        for (int row = 1; row <= grid->MaxRows(); ++row)
            rows << grid->GetText(1, row) + u'|' + grid->GetText(2, row);
        return rows;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<PaymentMethodWindow> window;
    Grid* grid = nullptr;
};

TEST_F(PaymentMethodWindowTest, ARenameAndANewMethodAreStoredWithF5) {
    open();
    EXPECT_EQ(window->objectName(), QStringLiteral("FR_SIHARAIX"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("支払方法マスタ"));
    EXPECT_EQ(shown(),
              QStringList({QStringLiteral("1|現金"), QStringLiteral("2|クレジットカード"),
                           QStringLiteral("3|電子マネー・QR"),
                           QStringLiteral("4|振込・後払い（売掛）"), QStringLiteral("5|その他")}));
    EXPECT_FALSE(window->isEdited()) << "the standard list is what an inn starts with";

    test::typeIntoCell(*grid, 2, 2, QStringLiteral("カード"));
    press(Qt::Key_F2);
    test::typeIntoCell(*grid, 2, 6, QStringLiteral("商品券"));
    EXPECT_EQ(grid->GetText(1, 6), QStringLiteral("6")) << "the next code";
    EXPECT_TRUE(grid->isLocked(1, 6));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("1|現金"), QStringLiteral("2|カード"),
                                     QStringLiteral("3|電子マネー・QR"),
                                     QStringLiteral("4|振込・後払い（売掛）"),
                                     QStringLiteral("5|その他"), QStringLiteral("6|商品券")}));
    EXPECT_FALSE(window->isEdited());

    // Closing after the save does not ask.
    messages.clear();
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PaymentMethodWindowTest, CashStaysARefusedSaveWritesNothingAndLeavingAsks) {
    for (const char16_t* values : {u"1, '現金'", u"2, 'カード'", u"7, '商品券'"})
        db.exec(QStringLiteral("INSERT INTO T_KVX_PAYMETHOD (CODE, NAME) VALUES (") +
                QString::fromUtf16(values) + u')');
    const QStringList before = stored();
    open();
    EXPECT_EQ(shown(), before);

    // Cash cannot be removed; another method can, until the save.
    grid->setActiveCell(2, 1);
    press(Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("コード1（現金）は削除できません。")});
    EXPECT_EQ(messages.shown().first().icon, MsgIcon::Exclamation);
    EXPECT_EQ(shown(), before);
    grid->setActiveCell(2, 3);
    press(Qt::Key_F3);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("1|現金"), QStringLiteral("2|カード")}));
    EXPECT_EQ(stored(), before);

    // A new method without a name: told, nothing written, the edits kept.
    press(Qt::Key_F2);
    EXPECT_EQ(grid->GetText(1, 3), QStringLiteral("3"));
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList({kSaveQuestion, QStringLiteral("支払方法の名称を入力してください。")}));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(grid->MaxRows(), 3);

    // Leaving: Cancel keeps the window and its edits; No closes and writes nothing.
    messages.clear();
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F12);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages.texts(), QStringList{kLeaveQuestion});
    messages.answer(MsgResult::No);
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored(), before);
}

} // namespace
} // namespace kvx
