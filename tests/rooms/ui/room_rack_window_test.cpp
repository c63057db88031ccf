// FR_HEYAWARI worked by its keys and the mouse on a small inn: stays carried between rooms,
// refused, swapped, sent to the lane and put back, rooms set out of order, the stay window
// opened from a bar, and the chart paged; every move checked in the rooms of the stored nights.
#include "forms/modal.h"
#include "pdfpreview/pdf_preview_dialog.h"
#include "rooms/rack_picture.h"
#include "rooms/room_rack_view.h"
#include "rooms/room_rack_window.h"
#include "stays/stay_window.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/stay_rows.h"
#include "zulcom/app_folder.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

// Every date in the fixture and every expected night is counted from this one value, so the window
// opened with its default start shows it as column 0.
const QDate kToday = QDate::currentDate();

// The yyyy/MM/dd text goes into the #…# date literals of the SQL below, and it also matches the
// check-in text read back from the stay window.
QString night(int days) {
    return kToday.addDays(days).toString(u"yyyy/MM/dd"_qs);
}

// Rows of the chart: the lane, then the rooms in master order.
enum Row { Lane, Hagi, Kiku, Sakura, Matsu, Ume };

// The fixture sets up five rooms and three guests. 山田 has 萩の間 for nights 1–2 and 鈴木 has 菊の間 for
// the same nights; both check out on night 3. 佐藤 has only night 2 in 桜の間. Column 0, which is
// today, is empty in every room, so a cursor there has no stay under it.
class RoomRackWindowTest : public ::testing::Test {
protected:
    // The window is opened last, after every row is inserted, so its first read of the chart sees
    // all the rooms and stays.
    RoomRackWindowTest() {
        addRoom(u"000001"_qs, u"萩の間"_qs, u"10畳"_qs, 4);
        addRoom(u"000002"_qs, u"菊の間"_qs, u"8畳"_qs, 2);
        addRoom(u"000003"_qs, u"桜の間"_qs, u"12畳"_qs, 6);
        addRoom(u"000004"_qs, u"松の間"_qs, u"10畳"_qs, 4);
        addRoom(u"000005"_qs, u"梅の間"_qs, u"4畳半"_qs, 1);
        test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs);
        test::addGuest(db, u"000002"_qs, u"鈴木"_qs, u"花子"_qs);
        test::addGuest(db, u"000003"_qs, u"佐藤"_qs, u"一郎"_qs);
        // 山田 and 鈴木 over the same two nights, 佐藤 on the second of them.
        addStay(u"000001"_qs, 1, 2, u"000001"_qs);
        addStay(u"000002"_qs, 1, 2, u"000002"_qs);
        // The stay starts at night 2 and lasts one night. It is the single night that clashes when
        // 山田's two nights are carried into 桜の間.
        addStay(u"000003"_qs, 2, 1, u"000003"_qs);
        open();
    }
    // Clearing the modal handler keeps a script left by one test from answering dialogs raised in
    // the next test.
    ~RoomRackWindowTest() override { setModalHandler({}); }

    void addRoom(const QString& id, const QString& name, const QString& size, int capacity) {
        // The capacity is written to USERNUM, which the chart heads show as the room's third
        // field.
        ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_ROOM (ID, ROOMNAME, ROOMSIZE, USERNUM) VALUES "
                            "('%1', '%2', '%3', %4)"_qs.arg(id, name, size)
                                .arg(capacity)));
    }
    // A stay of two adults from `in` days after today, each night in `room` ("" the lane).
    void addStay(const QString& guest, int in, int nights, const QString& room) {
        // One T_KVX_RIYOU row is written, then one T_KVX_HEYAWARI row per night. For example,
        // addStay(g, 1, 2, r) stores nights today+1 and today+2 with check-out on today+3. roomsOf
        // then returns two night rooms plus the stay's room, which is why most expectations list
        // three entries.
        test::addStay(db, test::StayRow(guest, night(in), night(in + nights), nights).inRoom(room));
        // An empty room becomes SQL NULL, which puts that night in the lane; any other room is
        // quoted as a string literal.
        for (int i = 0; i < nights; ++i)
            ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_HEYAWARI (ID, CKIDATE, CKODATE, NIGHT, ROOM) "
                                "VALUES ('%1', #%2#, #%3#, #%4#, %5)"_qs.arg(
                                    guest, night(in), night(in + nights), night(in + i),
                                    room.isEmpty() ? u"NULL"_qs : u'\'' + room + u'\'')));
    }
    // Calling open again replaces the previous window, and the unique_ptr destroys the old one.
    // Waiting for the window to become active and focusing the view lets the later key presses
    // reach the chart.
    void open(QDate from = kToday) {
        window = std::make_unique<RoomRackWindow>(from);
        ASSERT_TRUE(test::waitForActive(*window));
        view = window->view();
        view->setFocus();
    }

    // The rooms of the guest's stored nights, in night order ("NULL" for the lane), and the
    // stay's own room.
    QStringList roomsOf(const QString& guest) {
        // The night rows come first, ordered by NIGHT, and the one T_KVX_RIYOU row is appended
        // last. A check of the first n entries therefore covers only the nights.
        return db.rows(u"SELECT ROOM FROM T_KVX_HEYAWARI WHERE ID = '%1' ORDER BY NIGHT"_qs.arg(
                   guest)) +
               db.rows(u"SELECT ROOM FROM T_KVX_RIYOU WHERE ID = '%1'"_qs.arg(guest));
    }
    // A missing bar and a bar with empty text both come back as an empty string.
    QString barText(int row, int night) const {
        const ChartBar* bar = view->picture().barAt(row, night);
        return bar ? bar->text : QString();
    }
    // This moves the cursor directly, without the key presses that would also move a carried stay.
    void goTo(int row, int night) { view->setCursorCell(row, night); }
    // This is true from pick-up until the stay is dropped or put back.
    bool carrying() const { return view->carried().has_value(); }
    // Captions depend on the mode; for example, the pick-up key reads 置く(F5) while a stay is
    // carried.
    QString caption(int key) const { return window->functionButton(key)->text(); }

    // The database is declared before the window, so members are destroyed in reverse order: the
    // window goes first and never outlives its database.
    test::TestDatabase db;
    // Message boxes are recorded here rather than shown. The answers queued with answer() are
    // handed out as the boxes appear.
    test::ScriptedMessages messages;
    std::unique_ptr<RoomRackWindow> window;
    RoomRackView* view = nullptr;
};

// The lane row comes first, with an empty size and a capacity of 0. Bars cover the nights slept,
// and the twelve captions are read in key order.
TEST_F(RoomRackWindowTest, ShowsRoomsAgainstFourteenNightsFromToday) {
    EXPECT_EQ(window->objectName(), u"FR_HEYAWARI"_qs);
    EXPECT_EQ(window->windowTitle(), u"部屋割り表"_qs);
    const RackPicture& picture = view->picture();
    ASSERT_EQ(picture.nights.size(), 14);
    EXPECT_EQ(picture.nights.first().night, kToday);
    EXPECT_TRUE(picture.nights.first().today);
    EXPECT_FALSE(picture.nights.at(1).today);
    QStringList heads;
    for (const RackRowHead& head : picture.rows)
        heads << head.name + u'|' + head.size + u'|' + QString::number(head.capacity);
    EXPECT_EQ(heads, QStringList({u"未割当||0"_qs, u"萩の間|10畳|4"_qs, u"菊の間|8畳|2"_qs,
                                  u"桜の間|12畳|6"_qs, u"松の間|10畳|4"_qs, u"梅の間|4畳半|1"_qs}));
    EXPECT_EQ(barText(Hagi, 1), u"山田太郎 (2/0)"_qs);
    EXPECT_EQ(barText(Hagi, 2), u"山田太郎 (2/0)"_qs);
    EXPECT_EQ(barText(Hagi, 3), QString()) << "the check-out day is no night";
    EXPECT_EQ(barText(Sakura, 2), u"佐藤一郎 (2/0)"_qs);
    EXPECT_EQ(view->cursorRow(), Hagi) << "the cursor starts on the first room";
    EXPECT_EQ(view->cursorNight(), 0);
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << caption(i);
    EXPECT_EQ(captions, QStringList({u"今日(F1)"_qs,
                                     u"前週(F2)"_qs,
                                     u"翌週(F3)"_qs,
                                     u"月表示(F4)"_qs,
                                     u"持上げ(F5)"_qs,
                                     u"以降持上げ(F6)"_qs,
                                     u"部屋状態(F7)"_qs,
                                     u"未割当へ(F8)"_qs,
                                     u"利用明細(F9)"_qs,
                                     u"清掃表(F10)"_qs,
                                     u"印刷(F11)"_qs,
                                     u"終了(F12)"_qs}));
}

// The loop steps past Saturday and Sunday so the holiday falls on a weekday, where it changes the
// colour. If today is Friday, day 1 is Saturday and day 2 Sunday, so the holiday lands on day 3.
// It therefore never goes past day 3, well inside the 14 nights.
TEST_F(RoomRackWindowTest, NightsAreColouredAsOnTheCalendar) {
    // A weekday holiday among the nights shown.
    int holiday = 1;
    while (kToday.addDays(holiday).dayOfWeek() >= Qt::Saturday)
        ++holiday;
    test::addHoliday(db, night(holiday), u"祝日"_qs);
    // The window is reopened so the chart is read again with the new holiday.
    open();
    const RackPicture& picture = view->picture();
    for (const RackNightHead& head : picture.nights) {
        // The holiday is tested first, so it wins over the weekday colour that night would
        // otherwise get.
        const quint32 expected = head.night == kToday.addDays(holiday)    ? 0xFF80C0
                                 : head.night.dayOfWeek() == Qt::Sunday   ? 0xFF80C0
                                 : head.night.dayOfWeek() == Qt::Saturday ? 0x80FFFF
                                                                          : 0xFFFFFF;
        EXPECT_EQ(head.background, expected) << head.night.toString().toStdString();
    }
}

// Right puts the cursor on night 1 of 萩の間, and F5 lifts the whole stay. Three Downs move through 菊
// and 桜 to 松, and Return writes both nights and the stay's own room.
TEST_F(RoomRackWindowTest, KeysCarryAStayIntoAFreeRoom) {
    press(Qt::Key_Right); // onto 山田's first night
    press(Qt::Key_F5);
    ASSERT_TRUE(carrying());
    EXPECT_EQ(view->carried()->firstNight, 1);
    EXPECT_EQ(view->carried()->lastNight, 2);
    EXPECT_TRUE(
        window->findChild<QLabel*>(u"LB_CARRYXXX"_qs)->text().startsWith(u"移動中：山田太郎"_qs));
    EXPECT_EQ(caption(RoomRackWindow::kPickUpKey), u"置く(F5)"_qs);
    // Paging is disabled here, so the carried stay's nights cannot scroll away from under it.
    EXPECT_FALSE(window->functionButton(RoomRackWindow::kWeekOnKey)->isEnabled())
        << "the nights stay put while a stay is carried";
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(view->carried()->row, Matsu) << "the carried stay shows where it would land";
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000001"_qs, u"000001"_qs, u"000001"_qs}))
        << "nothing written while carried";
    press(Qt::Key_Return);
    EXPECT_FALSE(carrying());
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000004"_qs, u"000004"_qs, u"000004"_qs}));
    EXPECT_EQ(barText(Matsu, 1), u"山田太郎 (2/0)"_qs);
    EXPECT_EQ(barText(Hagi, 1), QString());
    EXPECT_EQ(caption(RoomRackWindow::kPickUpKey), u"持上げ(F5)"_qs);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
    // changed() reports that something was written; the Esc test shows it stays false when nothing
    // was.
    EXPECT_TRUE(window->changed());
}

// 桜の間 is free on night 1 but taken on night 2, so the drop is refused. The message names the guest
// in the way, 佐藤, and neither stay's rows change.
TEST_F(RoomRackWindowTest, ATakenNightIsRefusedByNameAndEscPutsTheStayBack) {
    press(Qt::Key_Right);
    press(Qt::Key_F5);
    press(Qt::Key_Down);
    press(Qt::Key_Down); // 桜の間, where 佐藤 has the second night
    press(Qt::Key_Return);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(u"佐藤"_qs))
        << messages.shown()[0].text.toStdString();
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(carrying()) << "refused, the stay is still in hand for another room";
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000001"_qs, u"000001"_qs, u"000001"_qs}));
    EXPECT_EQ(roomsOf(u"000003"_qs), QStringList({u"000003"_qs, u"000003"_qs}));

    press(Qt::Key_Escape);
    EXPECT_FALSE(carrying());
    EXPECT_TRUE(window->isVisible()) << "Esc put the stay back; a second Esc closes";
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000001"_qs, u"000001"_qs, u"000001"_qs}));
    EXPECT_FALSE(window->changed());
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// A single Down reaches 菊の間, where 鈴木 occupies exactly nights 1–2, so the window offers to
// exchange the two stays.
TEST_F(RoomRackWindowTest, AStayOverTheSameNightsIsOfferedASwap) {
    press(Qt::Key_Right);
    press(Qt::Key_F5);
    press(Qt::Key_Down); // 菊の間: 鈴木 over the same nights
    // The answer is queued before the key press because the question is asked during that press.
    messages.answer(MsgResult::No);
    press(Qt::Key_Return);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(messages.shown()[0].text.contains(u"鈴木"_qs))
        << messages.shown()[0].text.toStdString();
    EXPECT_TRUE(carrying());
    // After a No, 鈴木's nights and stay room are unchanged and 山田 is still carried.
    EXPECT_EQ(roomsOf(u"000002"_qs), QStringList({u"000002"_qs, u"000002"_qs, u"000002"_qs}));

    messages.answer(MsgResult::Yes);
    press(Qt::Key_Return);
    EXPECT_FALSE(carrying());
    // After a Yes, both guests' night rows and stay rooms trade places, as the next two checks
    // show.
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000002"_qs, u"000002"_qs, u"000002"_qs}));
    EXPECT_EQ(roomsOf(u"000002"_qs), QStringList({u"000001"_qs, u"000001"_qs, u"000001"_qs}));
    EXPECT_EQ(barText(Hagi, 1), u"鈴木花子 (2/0)"_qs);
    EXPECT_EQ(barText(Kiku, 2), u"山田太郎 (2/0)"_qs);
}

// Four Downs reach 梅の間, whose capacity of 1 is below the party of two adults. The drop therefore
// asks first instead of refusing.
TEST_F(RoomRackWindowTest, ARoomTooSmallForThePartyAsksBeforeTheDrop) {
    press(Qt::Key_Right);
    press(Qt::Key_F5);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down); // 梅の間 takes one
    messages.answer(MsgResult::No);
    press(Qt::Key_Return);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown()[0].defaultButton, kCancelPreselected) << "No preselected";
    EXPECT_TRUE(carrying());
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000001"_qs, u"000001"_qs, u"000001"_qs}));

    messages.answer(MsgResult::Yes);
    press(Qt::Key_Return);
    // The count is 2 because the earlier No and this Yes each showed one question.
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_FALSE(carrying());
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000005"_qs, u"000005"_qs, u"000005"_qs}));
}

// Delete clears the room of the stay under the cursor and leaves the cursor on its room row. Only
// the two night entries are checked here; the stay's own room entry is not.
TEST_F(RoomRackWindowTest, DeleteSendsTheNightsToTheLaneAndTheyComeBackFromIt) {
    press(Qt::Key_Right);
    press(Qt::Key_Delete);
    EXPECT_EQ(roomsOf(u"000001"_qs).mid(0, 2), QStringList({u"NULL"_qs, u"NULL"_qs}));
    EXPECT_EQ(barText(Lane, 1), u"山田太郎 (2/0)"_qs);
    EXPECT_EQ(barText(Hagi, 1), QString());
    EXPECT_EQ(view->cursorRow(), Hagi);

    // Up reaches the lane, where the stay is now picked up. Four Downs from the lane land on 松の間,
    // and the drop writes its room into the stay row too.
    press(Qt::Key_Up);
    press(Qt::Key_F5);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000004"_qs, u"000004"_qs, u"000004"_qs}));
    EXPECT_EQ(barText(Lane, 1), QString());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// Another terminal deleted the stay while it was carried here: told, and the chart is read
// again without it.
TEST_F(RoomRackWindowTest, AMoveBeatenByAnotherTerminalIsToldAndTheChartReadAgain) {
    // The stay's rows are deleted after pick-up, so the window is still carrying a stay that no
    // longer exists when the drop is attempted.
    press(Qt::Key_Right);
    press(Qt::Key_F5);
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_HEYAWARI WHERE ID = '000001'"_qs));
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_RIYOU WHERE ID = '000001'"_qs));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    // After the warning the carried stay is discarded and the chart is read again. No bar remains
    // in the old room or the target, and no night was written to 松の間.
    EXPECT_FALSE(carrying());
    EXPECT_EQ(barText(Hagi, 1), QString());
    EXPECT_EQ(barText(Matsu, 1), QString());
    EXPECT_TRUE(db.rows(u"SELECT ID FROM T_KVX_HEYAWARI WHERE ROOM = '000004'"_qs).isEmpty());
}

// F6 lifts only the nights from the cursor on, here night 2 alone. Pressing F5 while carrying
// drops the stay.
TEST_F(RoomRackWindowTest, TheNightsFromTheCursorOnMoveAlone) {
    press(Qt::Key_Right);
    press(Qt::Key_Right); // 山田's second night
    press(Qt::Key_F6);
    ASSERT_TRUE(carrying());
    EXPECT_EQ(view->carried()->firstNight, 2);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_F5); // drops as Enter does
    // Night 1 stays in 萩の間, night 2 moves to 松の間, and the stay's own room is left as 萩の間.
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000001"_qs, u"000004"_qs, u"000001"_qs}));
    const ChartBar* first = view->picture().barAt(Hagi, 1);
    const ChartBar* second = view->picture().barAt(Matsu, 2);
    ASSERT_TRUE(first && second);
    // Each half is drawn open on the side where the stay continues in the other room.
    EXPECT_TRUE(first->goesOnAfter && !first->goesOnBefore);
    EXPECT_TRUE(second->goesOnBefore && !second->goesOnAfter);
    EXPECT_EQ(view->picture().barAt(Hagi, 2), nullptr);
}

// The status is set with the cursor on night 0, which is today, so the row head shows it.
TEST_F(RoomRackWindowTest, TheStatusKeySetsCleaningAndStopsARoom) {
    goTo(Sakura, 0);
    test::ModalScript script([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), u"FR_HEYAJYOT"_qs);
        dialog.findChild<QListWidget*>(u"LS_STATUSXX"_qs)->setCurrentRow(1); // 未清掃
        dialog.findChild<QPushButton*>(u"BT_OKXXXXXX"_qs)->click();
        return dialog.result();
    });
    press(Qt::Key_F7);
    EXPECT_EQ(view->picture().rows.at(Sakura).status, u"未清掃"_qs) << "today's column shows it";

    // 松の間 stopped from the first night through the second: a reason is required.
    goTo(Matsu, 1);
    // The lambda captures this so it can check the message raised by the first OK while the dialog
    // is still open.
    test::ModalScript stop([this](QDialog& dialog) {
        dialog.findChild<QListWidget*>(u"LS_STATUSXX"_qs)->setCurrentRow(3); // 使用停止
        dialog.findChild<QLineEdit*>(u"TX_UNTILXXX"_qs)->setText(night(2));
        auto* ok = dialog.findChild<QPushButton*>(u"BT_OKXXXXXX"_qs);
        // The first OK has no reason, so it raises the message and leaves the dialog open; the
        // second OK, after a reason is entered, closes it.
        ok->click();
        EXPECT_EQ(messages.texts(), QStringList{u"使用停止の理由を入力してください。"_qs});
        dialog.findChild<QLineEdit*>(u"TX_REASONXX"_qs)->setText(u"空調故障"_qs);
        ok->click();
        return dialog.result();
    });
    press(Qt::Key_F7);
    // The stop runs from the cursor's night 1 to the night typed as its end, night 2, and forms a
    // single run.
    ASSERT_EQ(view->picture().stops.size(), 1);
    const RackStop& stopped = view->picture().stops.first();
    EXPECT_EQ(stopped.row, Matsu);
    EXPECT_EQ(stopped.firstNight, 1);
    EXPECT_EQ(stopped.lastNight, 2);
    EXPECT_EQ(stopped.reason, u"空調故障"_qs);

    // No stay goes into a stopped night.
    messages.clear();
    // 山田 is lifted again and dropped onto the stopped nights. One message refuses the drop and
    // nothing is written.
    goTo(Hagi, 1);
    press(Qt::Key_F5);
    goTo(Matsu, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000001"_qs, u"000001"_qs, u"000001"_qs}));
}

// The script stands in for the stay window. It changes the stored child count and returns Changed,
// so the chart must read the data again to show (2/1).
TEST_F(RoomRackWindowTest, EnterOpensTheStayUnderTheCursorAndReadsAgainWhenItChanged) {
    QStringList opened;
    test::ModalScript script([&](QDialog& dialog) {
        auto& stay = static_cast<StayWindow&>(dialog);
        opened << dialog.objectName() + u'|' + stay.storedStay()->guestId + u'|' +
                      stay.storedStay()->checkIn.toString(u"yyyy/MM/dd"_qs);
        EXPECT_TRUE(db.exec(u"UPDATE T_KVX_RIYOU SET NINZU2 = 1 WHERE ID = '000001'"_qs));
        return int(FunctionKeyForm::Changed);
    });
    // The cursor starts on night 0, where there is no stay, so Return opens nothing.
    press(Qt::Key_Return); // today: no stay under the cursor
    EXPECT_TRUE(opened.isEmpty());
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    // The stay window is opened for the stay's own check-in, night 1, and not for the cursor's
    // night.
    EXPECT_EQ(opened, QStringList{u"FR_RIYOMEIS|000001|"_qs + night(1)});
    EXPECT_EQ(barText(Hagi, 1), u"山田太郎 (2/1)"_qs);
    EXPECT_TRUE(window->changed());
}

// Moving with the button held picks up the stay and carries it with the pointer, and the release
// drops it.
TEST_F(RoomRackWindowTest, TheMouseDragsAStayIntoAnotherRoom) {
    const QPoint from = view->cellCentre(Hagi, 2);
    const QPoint to = view->cellCentre(Matsu, 2);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), to);
    EXPECT_TRUE(carrying());
    EXPECT_EQ(view->carried()->row, Matsu);
    // A plain drag takes the whole stay even though it started on night 2; only Shift limits it,
    // as below.
    EXPECT_EQ(view->carried()->firstNight, 1) << "the whole stay, not from the night taken";
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    EXPECT_FALSE(carrying());
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000004"_qs, u"000004"_qs, u"000004"_qs}));

    // Refused, a dragged stay goes back at once.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->cellCentre(Matsu, 1));
    // 桜の間 is free on night 1 but not on night 2, so carrying the whole stay there is refused.
    // After a drag, the refusal also ends the carry.
    QTest::mouseMove(view->viewport(), view->cellCentre(Sakura, 1));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->cellCentre(Sakura, 1));
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_FALSE(carrying());
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000004"_qs, u"000004"_qs, u"000004"_qs}));

    // With Shift, the nights from the one taken.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view->cellCentre(Matsu, 2));
    QTest::mouseMove(view->viewport(), view->cellCentre(Hagi, 2));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->cellCentre(Hagi, 2));
    // With Shift only night 2 moves back to 萩の間; night 1 and the stay's room stay in 松の間.
    EXPECT_EQ(roomsOf(u"000001"_qs), QStringList({u"000004"_qs, u"000001"_qs, u"000004"_qs}));
}

// Each step acts on the state left by the one before it. Week view runs +7 to today+7, then +14 to
// today+21, then −7 to today+14, then −14 back to today. In month view, F3 moves one month on and
// F1 returns to the current month.
TEST_F(RoomRackWindowTest, KeysPageTheNightsAndShowAMonth) {
    const struct {
        Qt::Key key;
        QDate first;
        int nights;
    } steps[] = {
        {Qt::Key_F3, kToday.addDays(7), 14},
        {Qt::Key_PageDown, kToday.addDays(21), 14},
        {Qt::Key_F2, kToday.addDays(14), 14},
        {Qt::Key_PageUp, kToday, 14},
        {Qt::Key_F4, QDate(kToday.year(), kToday.month(), 1), kToday.daysInMonth()},
        {Qt::Key_F3, QDate(kToday.year(), kToday.month(), 1).addMonths(1),
         QDate(kToday.year(), kToday.month(), 1).addMonths(1).daysInMonth()},
        {Qt::Key_F1, QDate(kToday.year(), kToday.month(), 1), kToday.daysInMonth()},
        // Back to 14 nights from the cursor's night, which the month left on its 1st.
        {Qt::Key_F4, QDate(kToday.year(), kToday.month(), 1), 14},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(window->firstNight(), step.first) << step.key;
        EXPECT_EQ(view->picture().nights.size(), step.nights) << step.key;
    }
    // The F4 caption stays the same whichever view is shown.
    EXPECT_EQ(caption(RoomRackWindow::kMonthKey), u"月表示(F4)"_qs);
}

// The script closes each preview and records its title only when the preview has loaded.
TEST_F(RoomRackWindowTest, F10AndF11PrintTheCleaningSheetAndTheChartInThePreview) {
    QStringList shown;
    test::ModalScript script([&](QDialog& dialog) {
        auto* preview = dynamic_cast<PdfPreviewDialog*>(&dialog);
        shown << (preview && preview->isLoaded() ? dialog.windowTitle() : u"not loaded"_qs);
        return int(QDialog::Rejected);
    });
    // Earlier PDFs are removed first, so each name pattern below should match exactly the one file
    // this test writes.
    const QDir output(appFolder() + u"output"_qs);
    for (const QString& pdf : output.entryList({u"*.pdf"_qs}, QDir::Files))
        QFile::remove(output.filePath(pdf));
    // The cursor is on night 3, the check-out day of 山田 and 鈴木, so the cleaning sheet is for that
    // date and names both of them.
    goTo(Hagi, 3); // the day 山田 and 鈴木 leave
    press(Qt::Key_F10);
    press(Qt::Key_F11);
    EXPECT_EQ(shown, QStringList({u"印刷プレビュー"_qs, u"印刷プレビュー"_qs}))
        << messages.texts().join(u'\n').toStdString();
    const auto pageText = [&](const QString& pattern) {
        const QStringList pdfs = output.entryList({pattern}, QDir::Files);
        EXPECT_EQ(pdfs.size(), 1) << pattern.toStdString();
        QProcess text;
        // With "-" as the output, pdftotext writes the text to standard output. -layout keeps the
        // chart's columns apart, so each bar's text stays on one line.
        text.start(u"pdftotext"_qs, {u"-layout"_qs, output.filePath(pdfs.value(0)), u"-"_qs});
        // The wait allows up to 30000 ms.
        EXPECT_TRUE(text.waitForFinished(30000));
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    const QString sheet = pageText(u"客室清掃表_*.pdf"_qs);
    for (const QString& expected :
         {kToday.addDays(3).toString(u"yyyy年M月d日"_qs), u"山田太郎様"_qs, u"鈴木花子様"_qs})
        EXPECT_TRUE(sheet.contains(expected)) << sheet.toStdString();
    const QString chart = pageText(u"部屋割り表_*.pdf"_qs);
    for (const QString& expected : {u"部屋割り表"_qs, u"1 / 1"_qs, u"萩の間"_qs, u"梅の間"_qs,
                                    u"山田太郎 (2/0)"_qs, u"佐藤一郎 (2/0)"_qs})
        EXPECT_TRUE(chart.contains(expected)) << chart.toStdString();
}

} // namespace
} // namespace kvx
