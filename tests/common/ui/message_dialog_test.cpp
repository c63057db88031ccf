/*
 * Tests that showMessage, once installMessageDialog has installed the handler, opens a QMessageBox
 * with SYSTEM_TITLE, the requested icon and Japanese button texts, and maps Enter and Escape to
 * the expected result. Each test calls whenShown before showMessage, because showMessage returns
 * only after the box closes, so the scheduled action runs inside that box's event loop. TearDown
 * clears the handler so that later tests do not get the dialog.
 */
#include "forms/message_dialog.h"
#include "messages/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kvx;

namespace {

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override { installMessageDialog(); }
    void TearDown() override { setMessageHandler({}); }

    // Runs act on the message box once it is open.
    static void whenShown(std::function<void(QMessageBox&)> act) {
        // A zero-delay timer fires on the next pass of the event loop, which is the modal box's
        // own loop, so by then the box is the active modal widget.
        QTimer::singleShot(0, [act = std::move(act)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // If no modal box is active, the lambda returns here and act never runs.
            ASSERT_NE(box, nullptr);
            act(*box);
        });
    }

    static QStringList buttonTexts(const QMessageBox& box) {
        QStringList texts;
        for (QAbstractButton* b : box.buttons())
            texts << b->text();
        // Sorting makes the comparison independent of the order in which the box lays out its
        // buttons.
        texts.sort();
        return texts;
    }
};

TEST_F(MessageDialogTest, ShowsTitleIconAndJapaneseButtons) {
    QStringList texts;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenShown([&](QMessageBox& box) {
        texts = buttonTexts(box);
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        for (QAbstractButton* b : box.buttons()) {
            // Clicking いいえ closes the box, and showMessage is expected to report MsgResult::No.
            if (b->text() == u"いいえ")
                b->click();
        }
    });
    const MsgResult result = showMessage(QStringLiteral("保存しますか？\r\n二行目"),
                                         MsgButtons::YesNoCancel, MsgIcon::Question);
    EXPECT_EQ(result, MsgResult::No);
    EXPECT_EQ(title, SYSTEM_TITLE);
    // The \r\n in the message is expected to reach the box as a single \n.
    EXPECT_EQ(text, u"保存しますか？\n二行目");
    EXPECT_EQ(icon, QMessageBox::Question);
    QStringList expected{QStringLiteral("はい"), QStringLiteral("いいえ"),
                         QStringLiteral("キャンセル")};
    expected.sort();
    EXPECT_EQ(texts, expected);
}

TEST_F(MessageDialogTest, EnterTakesTheFirstButtonAndEscapeTheLast) {
    const struct {
        MsgButtons buttons;
        Qt::Key key;
        MsgResult expected;
        // This is a zero-based button index, so the default of 0 lets Enter take Ok or Yes. In the
        // last case, 1 preselects Cancel in OkCancel, so Enter returns Cancel.
        int defaultButton = 0;
    } cases[] = {
        {MsgButtons::Ok, Qt::Key_Return, MsgResult::Ok},
        {MsgButtons::Ok, Qt::Key_Escape, MsgResult::Ok},
        {MsgButtons::OkCancel, Qt::Key_Return, MsgResult::Ok},
        {MsgButtons::OkCancel, Qt::Key_Escape, MsgResult::Cancel},
        {MsgButtons::YesNo, Qt::Key_Return, MsgResult::Yes},
        {MsgButtons::YesNo, Qt::Key_Escape, MsgResult::No},
        {MsgButtons::YesNoCancel, Qt::Key_Escape, MsgResult::Cancel},
        // A delete question with Cancel preselected: Enter does not delete.
        {MsgButtons::OkCancel, Qt::Key_Return, MsgResult::Cancel, 1},
    };
    for (const auto& c : cases) {
        // Each case schedules its own key press before its own showMessage call, so each box
        // receives exactly one key.
        whenShown([key = c.key](QMessageBox& box) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&box, &press);
        });
        EXPECT_EQ(showMessage(QStringLiteral("確認"), c.buttons, MsgIcon::Exclamation,
                              QStringLiteral("題"), c.defaultButton),
                  c.expected)
            << int(c.buttons) << " " << c.key;
    }
}

} // namespace
