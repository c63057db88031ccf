// FR_YOKUSOXX by keys: an entry typed and stored, a chlorine outside the bath's limits asked
// about (No writes nothing, Yes writes), an overdue change of water marked, faults refused
// on their cell with nothing written, and the question before new rows are left behind.
#include "baths/bath_log_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/session_state.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

enum Column { Time = 1, Chlorine, Changed, Cleaned, Staff, Notes };

const QString kSaveQuestion = u"編集したデータを保存しますか。"_qs;
const QString kSaved = u"正常に保存されました。"_qs;

class BathLogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) "
                            "VALUES ('sato', '佐藤 花子', 0, 'x')"_qs));
        // A weekly change, 0.4 to 1.0 mg/L; its water last changed eight days ago.
        ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_YOKUSO (CODE, NAME, HOSIKI, KANKI, ENSOMIN, "
                            "ENSOMAX, SOKUTEI) VALUES (1, '大浴場', 1, 7, 40, 100, 2)"_qs));
        ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_YOKUSOLOG (CODE, HIDUKE, JIKOKU, ENSO, KANSUI, "
                            "SEISO, TANTO) VALUES (1, #"_qs +
                            today.addDays(-8).toString(u"yyyy/MM/dd"_qs) +
                            u"#, '09:00', 50, 1, 1, 'sato')"_qs));
        G_LOGINID = u"sato"_qs;
    }
    void TearDown() override { G_LOGINID.clear(); }
    void open() {
        window = std::make_unique<BathLogWindow>();
        ASSERT_TRUE(test::waitForActive(*window));
        grid = window->findChild<Grid*>(u"SP_YOKUSOLG"_qs);
        ASSERT_NE(grid, nullptr);
    }
    // A new row by F2 with its time and chlorine typed; its row number.
    int newRow(const QString& time, const QString& chlorine) {
        press(Qt::Key_F2);
        const int row = grid->MaxRows();
        grid->SetText(Time, row, QString());
        test::typeIntoCell(*grid, Time, row, time);
        if (!chlorine.isEmpty())
            test::typeIntoCell(*grid, Chlorine, row, chlorine);
        return row;
    }
    // Space on the 換水 cell, as the clerk ticks it.
    void tickChanged(int row) {
        grid->setFocus();
        grid->setActiveCell(Changed, row);
        press(Qt::Key_Space);
    }
    QStringList stored() {
        return db.rows(u"SELECT JIKOKU, ENSO, KANSUI, SEISO, TANTO FROM T_KVX_YOKUSOLOG "
                       "WHERE HIDUKE = #"_qs +
                       today.toString(u"yyyy/MM/dd"_qs) + u"# ORDER BY JIKOKU"_qs);
    }
    bool red(int row) const { return grid->foreColor(Time, row) == QColor(Qt::red); }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<BathLogWindow> window;
    Grid* grid = nullptr;
    const QDate today = QDate::currentDate();
};

TEST_F(BathLogWindowTest, AnEntryTypedIsStoredWithTheClerkAndTheChangeClearsTheOverdueMark) {
    open();
    EXPECT_EQ(window->findChild<QLineEdit*>(u"TX_HIDUKEXX"_qs)->text(),
              today.toString(u"yyyy/MM/dd"_qs));
    const int row = newRow(u"10:05"_qs, u".45"_qs);
    // F2's row is the clerk's; without a change today the week is past.
    EXPECT_EQ(grid->GetText(Staff, row), u"佐藤 花子"_qs);
    EXPECT_EQ(grid->GetText(Notes, row), u"換水期限超過"_qs);
    tickChanged(row);
    EXPECT_EQ(grid->GetText(Notes, row), QString());
    EXPECT_FALSE(red(row));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(stored(), QStringList{u"10:05|45|1|0|sato"_qs});
    EXPECT_FALSE(window->hasNewRows());
    ASSERT_EQ(grid->MaxRows(), 1);
    EXPECT_TRUE(grid->isLocked(Chlorine, 1));

    messages.clear();
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(BathLogWindowTest, AWarningIsMarkedInRedAndAskedAboutNoWritesNothingYesWrites) {
    const struct {
        const char16_t* chlorine;
        bool changed;
        QString marked;
    } cases[] = {
        {u"1.5", true, u"基準外"_qs},
        {u"0.39", true, u"基準外"_qs},
        {u"0.5", false, u"換水期限超過"_qs},
        {u"0.2", false, u"基準外・換水期限超過"_qs},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.chlorine).toStdString());
        open();
        const QString time = u"11:%1"_qs.arg(++minute, 2, 10, QChar(u'0'));
        const int row = newRow(time, QString::fromUtf16(c.chlorine));
        if (c.changed)
            tickChanged(row);
        EXPECT_EQ(grid->GetText(Notes, row), c.marked);
        EXPECT_TRUE(red(row));
        const QStringList before = stored();

        messages.clear();
        messages.answer(MsgResult::Ok);
        messages.answer(MsgResult::No);
        press(Qt::Key_F5);
        ASSERT_EQ(messages.shown().size(), 2);
        const MessageRequest& asked = messages.shown()[1];
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_EQ(asked.defaultButton, 1); // いいえ
        EXPECT_TRUE(asked.text.contains(u"【"_qs + c.marked.section(u'・', 0, 0) + u'】'))
            << asked.text.toStdString();
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(window->hasNewRows());

        messages.clear();
        messages.answer(MsgResult::Ok);
        messages.answer(MsgResult::Yes);
        press(Qt::Key_F5);
        EXPECT_EQ(stored().size(), before.size() + 1);
        EXPECT_FALSE(window->hasNewRows());
        // Stored, it stays marked.
        const int shown = int(stored().size());
        EXPECT_EQ(grid->GetText(Notes, shown), c.marked);
        EXPECT_TRUE(red(shown));
        window.reset();
    }
}

TEST_F(BathLogWindowTest, AFaultIsRefusedOnItsCellWithNothingWritten) {
    const struct {
        const char* name;
        std::function<void(Grid&, int)> spoil;
        int col;
        QString told;
    } cases[] = {
        {"no number", [](Grid& g, int row) { test::typeIntoCell(g, Chlorine, row, u"0.4.5"_qs); },
         Chlorine, u"遊離残留塩素は 0～10 mg/L の数値（例 0.45）で入力してください。"_qs},
        {"past the ceiling",
         [](Grid& g, int row) { test::typeIntoCell(g, Chlorine, row, u"12"_qs); }, Chlorine,
         u"遊離残留塩素は 0～10 mg/L の数値（例 0.45）で入力してください。"_qs},
        {"no time", [](Grid& g, int row) { test::typeIntoCell(g, Time, row, u"25:00"_qs); }, Time,
         u"時刻は hh:mm（00:00～23:59）で入力してください。"_qs},
        {"nothing recorded", [](Grid& g, int row) { g.SetText(Chlorine, row, QString()); },
         Chlorine, u"遊離残留塩素の測定値、換水、清掃のいずれかを記録してください。"_qs},
        {"no person", [](Grid& g, int row) { g.setTypeComboBoxCurSel(Staff, row, -1); }, Staff,
         u"担当者を指定してください。"_qs},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = newRow(u"12:00"_qs, u"0.5"_qs);
        c.spoil(*grid, row);
        messages.clear();
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, u"1行目："_qs + c.told}));
        EXPECT_EQ(grid->activeCol(), c.col);
        EXPECT_EQ(grid->activeRow(), row);
        EXPECT_TRUE(stored().isEmpty());
        grid->setMaxRows(0); // the next case on a fresh row
    }
    // Two rows at one time: the second refused before the first is written.
    newRow(u"13:00"_qs, u"0.5"_qs);
    const int second = newRow(u"13:00"_qs, u"0.6"_qs);
    tickChanged(1);
    tickChanged(second);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().value(1), u"2行目：13:00 は記録済みです。時刻を変えてください。"_qs);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(BathLogWindowTest, LeavingNewRowsAsksFirst) {
    const QString leave =
        u"画面上のデータは編集されています。編集済みデータを保存して終了しますか。"_qs;
    open();
    newRow(u"14:00"_qs, u"0.5"_qs);
    const QString day = window->findChild<QLineEdit*>(u"TX_HIDUKEXX"_qs)->text();
    // Cancel keeps the window, its day and the row; No leaves them unstored.
    messages.answer(MsgResult::Cancel);
    grid->setFocus();
    press(Qt::Key_PageUp);
    EXPECT_EQ(messages.texts(), QStringList{leave});
    EXPECT_EQ(window->findChild<QLineEdit*>(u"TX_HIDUKEXX"_qs)->text(), day);
    EXPECT_TRUE(window->hasNewRows());
    messages.clear();
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{leave});
    EXPECT_TRUE(window->isVisible());
    messages.clear();
    messages.answer(MsgResult::No);
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(stored().isEmpty());
}

} // namespace
} // namespace kvx
