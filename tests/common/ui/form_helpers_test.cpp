/*
 * Tests the form helpers. CenterForm and centeredTopLeftTwips size and place a window in twips,
 * ClearFormControls empties some of a form's controls, and DumpFormInventory writes one
 * tab-separated line per control. SmallForm is the shared form: it has one control of each kind,
 * with the names and texts that the expectations refer to.
 */
#include "forms/form_inventory.h"
#include "forms/form_layout.h"
#include "support/temp_app_dir.h"
#include "zulcom/session_state.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kvx;

namespace {

// x is half the free width. y takes 405 twips (27 pixels) off the screen height before halving,
// and halves are kept, not rounded. Example: (15360 - 405 - 6000) / 2 = 4477.5, and a window as
// tall as the screen lands at -202.5.
TEST(CenterFormTest, PositionInTwips) {
    const struct {
        QSize screen;
        QSize window;
        QPointF expected;
    } cases[] = {
        // 1280 x 1024 pixels at 15 twips each.
        {{19200, 15360}, {9000, 6000}, {5100, 4477.5}},
        {{19200, 15360}, {19200, 15360}, {0, -202.5}},
        {{19200, 15360}, {4001, 3000}, {7599.5, 5977.5}},
        // Taller and wider than the screen: negative coordinates.
        {{19200, 15360}, {24000, 18000}, {-2400, -1522.5}},
    };
    for (const auto& c : cases) {
        const QPointF p = centeredTopLeftTwips(c.screen, c.window);
        EXPECT_DOUBLE_EQ(p.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(p.y(), c.expected.y());
    }
}

TEST(CenterFormTest, SizesAndCentresAWindow) {
    QWidget form;
    // 6000 by 4500 twips is 400 by 300 pixels at 15 twips each. The expected position halves x
    // with integer division and rounds y after taking 27 pixels off the screen height.
    CenterForm(form, 6000, 4500);
    EXPECT_EQ(form.frameGeometry().size(), QSize(400, 300));

    const QRect screen = form.screen()->geometry();
    EXPECT_EQ(form.frameGeometry().topLeft(),
              screen.topLeft() +
                  QPoint((screen.width() - 400) / 2, qRound((screen.height() - 27 - 300) / 2.0)));

    // Only the width given: the height stays.
    CenterForm(form, 3000);
    EXPECT_EQ(form.frameGeometry().size(), QSize(200, 300));
}

TEST(CenterFormTest, WindowTallerThanTheScreenGetsANegativeTop) {
    QWidget form;
    const QRect screen = form.screen()->geometry();
    // A height 200 pixels more than the screen must put the top above the screen's top.
    CenterForm(form, 6000, (screen.height() + 200) * kTwipsPerPixel);
    EXPECT_LT(form.frameGeometry().top(), screen.top());
}

// A small window with one control of every kind the helpers care about.
class SmallForm : public QWidget {
public:
    SmallForm() {
        setObjectName(QStringLiteral("FR_TESTXXXX"));
        // The dump's first column shows this title without its 【開発】 part.
        setWindowTitle(QStringLiteral("テスト画面【開発】"));
        auto* layout = new QVBoxLayout(this);
        name = add<QLineEdit>(layout, "TX_NAMEXXXX");
        name->setText(QStringLiteral("山田"));
        name->setProperty("Tag", QStringLiteral("氏名"));
        // The mask inserts the slashes, so text() later reads 2024/01/01. TX_NAMEXXXX is also a
        // QLineEdit, yet the dump calls this control MaskEdBox and that one TextBox.
        date = add<QLineEdit>(layout, "FM_DATEXXXX");
        date->setInputMask(QStringLiteral("0000/00/00"));
        date->setText(QStringLiteral("20240101"));
        combo = add<QComboBox>(layout, "CB_KBNXXXXX");
        combo->addItems({QStringLiteral("宿泊"), QStringLiteral("飲食")});
        combo->setEditable(true);
        lblNote = add<QLabel>(layout, "lblNote");
        lblNote->setText(QStringLiteral("メモ"));
        title = add<QLabel>(layout, "LB_TITLEXXX");
        title->setText(QStringLiteral("見出し"));
        button = add<QPushButton>(layout, "BT_FUNCXXXX_11");
        button->setText(QStringLiteral("終了(F12)"));
        grid = add<QTableWidget>(layout, "SP_LISTXXXX");
        grid->setColumnCount(2);
        grid->setHorizontalHeaderLabels({QStringLiteral("チェックイン"), QStringLiteral("金額")});
    }

    // Parents the control to the form, which owns and deletes it, then names it and adds it to the
    // layout. The returned pointer stays valid while the form lives.
    template <class W> W* add(QVBoxLayout* layout, const char* name) {
        auto* w = new W(this);
        w->setObjectName(QString::fromLatin1(name));
        layout->addWidget(w);
        return w;
    }

    QLineEdit* name;
    QLineEdit* date;
    QComboBox* combo;
    QLabel* lblNote;
    QLabel* title;
    QPushButton* button;
    QTableWidget* grid;
};

// lblNote and LB_TITLEXXX are both QLabel, yet only lblNote is emptied. The masked field keeps its
// date, and the combo loses all its items.
TEST(ClearFormControlsTest, EmptiesTextBoxesLblLabelsAndCombos) {
    SmallForm form;
    ClearFormControls(form);
    EXPECT_EQ(form.name->text(), QString());
    EXPECT_EQ(form.lblNote->text(), QString());
    EXPECT_EQ(form.combo->count(), 0);
    // Other controls stay as they are.
    EXPECT_EQ(form.date->text(), u"2024/01/01");
    EXPECT_EQ(form.title->text(), u"見出し");
    EXPECT_EQ(form.button->text(), u"終了(F12)");
    EXPECT_EQ(form.grid->columnCount(), 2);
}

class DumpFormInventoryTest : public ::testing::Test {
protected:
    // Tests set FORM_INF_PATH on the global SystemSettings, so the whole record is reset to keep
    // it out of later tests.
    void TearDown() override { SystemSettings = {}; }
    test::TempAppDir m_app;
};

TEST_F(DumpFormInventoryTest, OneLinePerControlAndGridColumn) {
    SystemSettings.FORM_INF_PATH = m_app.path() + u'/';
    QFile old(m_app.file(QStringLiteral("FR_TESTXXXX.csv")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The older file is longer than the new dump, so the exact comparison below also shows that no
    // tail of it is left.
    old.write("an older dump, longer than the new one ... ... ... ... ... ... ... ... ... ..."
              "... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ..."
              "... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ..."
              "... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ..."
              "... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
    old.close();

    SmallForm form;
    ASSERT_TRUE(DumpFormInventory(form));

    QFile dump(m_app.file(QStringLiteral("FR_TESTXXXX.csv")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    // The columns are title, form name, control name, the Tag property, kind, and the control's
    // position among the form's controls. LB_TITLEXXX gets no line but still takes position 4.
    // Grid columns follow, named with _COL and a three-digit number counting from 1, each with its
    // header text.
    EXPECT_EQ(QString::fromUtf8(dump.readAll()),
              QStringLiteral("テスト画面\tFR_TESTXXXX\tTX_NAMEXXXX\t氏名\tTextBox\t0\n"
                             "テスト画面\tFR_TESTXXXX\tFM_DATEXXXX\t\tMaskEdBox\t1\n"
                             "テスト画面\tFR_TESTXXXX\tCB_KBNXXXXX\t\tComboBox\t2\n"
                             "テスト画面\tFR_TESTXXXX\tlblNote\t\tLabel\t3\n"
                             "テスト画面\tFR_TESTXXXX\tBT_FUNCXXXX_11\t\tCommandButton\t5\n"
                             "テスト画面\tFR_TESTXXXX\tSP_LISTXXXX\t\tfpSpread\t6\n"
                             "テスト画面\tFR_TESTXXXX\tSP_LISTXXXX_COL001\tチェックイン\n"
                             "テスト画面\tFR_TESTXXXX\tSP_LISTXXXX_COL002\t金額\n"));
}

TEST_F(DumpFormInventoryTest, NothingWithoutAnOutputFolder) {
    SmallForm form;
    // No FORM_INF_PATH is set here: the call still reports success, and no file appears in the
    // application folder.
    EXPECT_TRUE(DumpFormInventory(form));
    EXPECT_TRUE(QDir(m_app.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
