// FR_SCDLDISP and FR_SCDLYMDX driven by their keys and the mouse: the month drawn from the
// database, month keys, the month picker, expanding bands and choosing a day.
#include "forms/modal.h"
#include "grid/grid.h"
#include "pdfpreview/pdf_preview_dialog.h"
#include "rooms/room_rack_window.h"
#include "schedule/calendar_layout.h"
#include "schedule/calendar_window.h"
#include "stays/stay_list_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/stay_rows.h"
#include "zulcom/app_folder.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

class CalendarWindowTest : public ::testing::Test {
protected:
    CalendarWindowTest() {
        test::addRoom(db, u"000001"_qs, u"101"_qs);
        test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs);
        test::addGuest(db, u"000002"_qs, u"鈴木"_qs, u"花子"_qs);
        test::addStay(db, test::StayRow(u"000001"_qs, u"2026/03/30"_qs, u"2026/04/02"_qs, 3)
                              .party(2, 1)
                              .inRoom(u"000001"_qs));
        test::addStay(
            db, test::StayRow(u"000002"_qs, u"2026/03/13"_qs, u"2026/03/15"_qs, 2).travel(1, 1));
        test::addHoliday(db, u"2026/03/14"_qs, u"土曜の祝日"_qs);
        window = std::make_unique<CalendarWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
        grid = window->findChild<Grid*>(u"SP_CALENDAR"_qs);
        label = window->findChild<QLabel*>(u"LB_DATEXXXX"_qs);
    }
    ~CalendarWindowTest() override { setModalHandler({}); }

    QRect cellRect(int col, int row) const {
        return grid->visualItemRect(grid->item(row - 1, col - 1));
    }
    void doubleClick(int col, int row) {
        grid->scrollToItem(grid->item(row - 1, col - 1));
        // As the platform delivers it: a click, then the second press as a double-click.
        const QPoint at = cellRect(col, row).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    void click(int col, int row) {
        grid->scrollToItem(grid->item(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(col, row).center());
    }
    QStringList hiddenRowsOfBand(int band) const {
        QStringList rows;
        const int dayRow = 3 + 11 * (band - 1);
        for (int row = dayRow; row <= dayRow + 10; ++row) {
            if (grid->isRowHiddenAt(row))
                rows << QString::number(row - dayRow);
        }
        return rows;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<CalendarWindow> window;
    Grid* grid = nullptr;
    QLabel* label = nullptr;
};

TEST_F(CalendarWindowTest, OpensOnThisMonthWithBandsCollapsed) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(window->windowTitle(), u"利用入力－日付選択"_qs);
    EXPECT_EQ(label->text(), today.toString(u"yyyy/MM/dd"_qs));
    EXPECT_EQ(grid->GetText(1, 1), today.toString(u"yyyy年MM月"_qs));
    EXPECT_FALSE(window->changed());
    ASSERT_EQ(grid->MaxCols(), 8);
    ASSERT_EQ(grid->MaxRows(), 68);
    QStringList weekdays;
    for (int col = 2; col <= 8; ++col)
        weekdays << grid->GetText(col, 2);
    EXPECT_EQ(weekdays.join(QString()), u"日月火水木金土"_qs);
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions, QStringList({u"当月(F1)"_qs,
                                     u"前月(F2)"_qs,
                                     u"翌月(F3)"_qs,
                                     u"年月指定(F4)"_qs,
                                     u"部屋割り表(F5)"_qs,
                                     u"調理場連絡表(F6)"_qs,
                                     u"到着・出発(F7)"_qs,
                                     {},
                                     {},
                                     {},
                                     {},
                                     u"終了(F12)"_qs}));
    for (int band = 1; band <= 6; ++band) {
        EXPECT_EQ(hiddenRowsOfBand(band),
                  QStringList({u"6"_qs, u"7"_qs, u"8"_qs, u"9"_qs, u"10"_qs}))
            << band;
        EXPECT_EQ(grid->GetText(1, 3 + 11 * (band - 1) + 1), u"展開"_qs) << band;
    }
}

TEST_F(CalendarWindowTest, DrawsDaysColoursAndStayLines) {
    window->showMonth(QDate(2026, 3, 5));
    EXPECT_EQ(grid->GetText(1, 1), u"2026年03月"_qs);
    const QColor pink(255, 128, 192), cyan(128, 255, 255), white(255, 255, 255);
    const struct {
        int col;
        int row;
        const char16_t* text;
        QColor back;
        QColor fore;
    } cells[] = {
        {2, 3, u"１", pink, Qt::black},                   // Sunday the 1st
        {7, 14, u"１３", white, Qt::black},               // Friday the 13th
        {7, 15, u"(泊) 鈴木花子 (2/0)", white, Qt::blue}, // pick-up in blue
        {8, 14, u"１４", pink, Qt::black},                // a holiday on a Saturday
        {8, 15, u"(泊) 鈴木花子 (2/0)", pink, Qt::blue},
        {8, 24, u"", pink, Qt::black},     // the last entry row takes the colour
        {2, 25, u"１５", pink, Qt::black}, // check-out day: no line
        {2, 26, u"", pink, Qt::black},
        {8, 25, u"２１", cyan, Qt::black},
        {3, 47, u"３０", white, Qt::black},
        {3, 48, u"(泊) 山田太郎 (2/1)[101]", white, Qt::black},
        {4, 48, u"(泊) 山田太郎 (2/1)[101]", white, Qt::black},
        {5, 47, u"", white, Qt::black}, // 1 April: outside the month
        {5, 48, u"", white, Qt::black},
        {8, 58, u"", cyan, Qt::black}, // sixth band unused in March
    };
    for (const auto& t : cells) {
        EXPECT_EQ(grid->GetText(t.col, t.row), QString::fromUtf16(t.text)) << t.col << "," << t.row;
        EXPECT_EQ(grid->backColor(t.col, t.row), t.back) << t.col << "," << t.row;
        EXPECT_EQ(grid->foreColor(t.col, t.row), t.fore) << t.col << "," << t.row;
    }
}

TEST_F(CalendarWindowTest, MonthKeysKeepTheDayWhereTheMonthHasIt) {
    window->showMonth(QDate(2026, 3, 31));
    const struct {
        Qt::Key key;
        const char16_t* label;
        const char16_t* title;
    } steps[] = {
        {Qt::Key_F2, u"2026/02/28", u"2026年02月"},
        {Qt::Key_F3, u"2026/03/28", u"2026年03月"},
        {Qt::Key_F3, u"2026/04/28", u"2026年04月"},
    };
    for (const auto& t : steps) {
        press(t.key);
        EXPECT_EQ(label->text(), QString::fromUtf16(t.label));
        EXPECT_EQ(grid->GetText(1, 1), QString::fromUtf16(t.title));
    }
    EXPECT_EQ(grid->GetText(5, 4), u"(泊) 山田太郎 (2/1)[101]"_qs) << "1 April";
    press(Qt::Key_F1);
    EXPECT_EQ(label->text(), QDate::currentDate().toString(u"yyyy/MM/01"_qs));
}

TEST_F(CalendarWindowTest, BandButtonShowsAndHidesTheLastFiveEntryRows) {
    window->showMonth(QDate(2026, 3, 5));
    click(1, 15);
    EXPECT_TRUE(hiddenRowsOfBand(2).isEmpty());
    EXPECT_EQ(grid->GetText(1, 15), u"縮小"_qs);
    EXPECT_EQ(hiddenRowsOfBand(3).size(), 5) << "other bands stay as they were";
    click(1, 15);
    EXPECT_EQ(hiddenRowsOfBand(2).size(), 5);
    EXPECT_EQ(grid->GetText(1, 15), u"展開"_qs);
    click(1, 15);
    press(Qt::Key_F3); // every redraw collapses
    EXPECT_EQ(hiddenRowsOfBand(2).size(), 5);
    EXPECT_EQ(grid->GetText(1, 15), u"展開"_qs);
}

TEST_F(CalendarWindowTest, DoubleClickOnADayOpensThatDaysStayList) {
    window->showMonth(QDate(2026, 3, 5));
    QStringList opened;
    setModalHandler([&](QDialog& list) {
        opened << list.objectName() + u'|' +
                      static_cast<StayListWindow&>(list).day().toString(u"yyyy/MM/dd"_qs);
        return int(QDialog::Rejected);
    });
    const struct {
        int col;
        int row;
        const char16_t* opened;
    } cases[] = {
        {3, 3, u"FR_RIYOULST|2026/03/02"}, // the day-number row of the 2nd
        {1, 4, nullptr},                   // column 1
        {5, 48, nullptr},                  // 1 April, outside the month
        {5, 2, nullptr},                   // the weekday headers
        {2, 26, u"FR_RIYOULST|2026/03/15"},
        {8, 19, u"FR_RIYOULST|2026/03/14"},
    };
    for (const auto& t : cases) {
        opened.clear();
        doubleClick(t.col, t.row);
        EXPECT_EQ(opened, t.opened ? QStringList{QString::fromUtf16(t.opened)} : QStringList())
            << t.col << "," << t.row;
    }
    EXPECT_EQ(label->text(), u"2026/03/05"_qs);
}

TEST_F(CalendarWindowTest, TheDayCursorOpensByEnterAndPagesTurnTheMonths) {
    window->showMonth(QDate(2026, 3, 5));
    // Not this month: the cursor is on the 1st (a Sunday: column 2 of band 1).
    EXPECT_EQ(grid->activeCol(), 2);
    EXPECT_EQ(grid->activeRow(), 3);
    QStringList opened;
    setModalHandler([&](QDialog& list) {
        opened << list.objectName() + u'|' +
                      static_cast<StayListWindow&>(list).day().toString(u"yyyy/MM/dd"_qs);
        return int(QDialog::Rejected);
    });
    grid->setFocus();
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{u"FR_RIYOULST|2026/03/02"_qs});
    EXPECT_EQ(grid->activeCol(), 3) << "back from the day, the cursor is where it was";
    EXPECT_EQ(grid->activeRow(), 3);
    press(Qt::Key_PageDown);
    EXPECT_EQ(label->text(), u"2026/04/05"_qs);
    EXPECT_EQ(grid->activeRow(), 3) << "on the 1st, not a page further";
    press(Qt::Key_PageUp);
    press(Qt::Key_PageUp);
    EXPECT_EQ(label->text(), u"2026/02/05"_qs);
    // This month: the cursor is on today.
    press(Qt::Key_F1);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(grid->activeCol(), columnOfDate(today));
    EXPECT_EQ(grid->activeRow(), dayRowOfBand(bandOfDate(today)));
}

TEST_F(CalendarWindowTest, F5OpensTheRoomRackFromTheDayUnderTheCursor) {
    window->showMonth(QDate(2026, 3, 5));
    QStringList opened;
    setModalHandler([&](QDialog& rack) {
        opened << rack.objectName() + u'|' +
                      static_cast<RoomRackWindow&>(rack).firstNight().toString(u"yyyy/MM/dd"_qs);
        test::addGuest(db, u"000009"_qs, u"新規"_qs, u"客"_qs);
        test::addStay(db, test::StayRow(u"000009"_qs, u"2026/03/09"_qs, u"2026/03/10"_qs));
        return int(FunctionKeyForm::Changed);
    });
    grid->setFocus();
    press(Qt::Key_Right);
    press(Qt::Key_F5);
    EXPECT_EQ(opened, QStringList{u"FR_HEYAWARI|2026/03/02"_qs});
    EXPECT_EQ(grid->GetText(3, 15), u"(泊) 新規客 (2/0)"_qs) << "redrawn after a change";
    // Off the days (the title row), the rack starts at the month's reference date.
    opened.clear();
    setModalHandler([&](QDialog& rack) {
        opened << static_cast<RoomRackWindow&>(rack).firstNight().toString(u"yyyy/MM/dd"_qs);
        return int(QDialog::Rejected);
    });
    grid->setActiveCell(1, 1);
    press(Qt::Key_F5);
    EXPECT_EQ(opened, QStringList{u"2026/03/05"_qs});
}

TEST_F(CalendarWindowTest, F6AndF7ShowTheDaySheetsOfTheDayUnderTheCursor) {
    window->showMonth(QDate(2026, 3, 5));
    QStringList pages;
    setModalHandler([&](QDialog& dialog) {
        auto* preview = dynamic_cast<PdfPreviewDialog*>(&dialog);
        EXPECT_TRUE(preview && preview->isLoaded()) << dialog.objectName().toStdString();
        return int(QDialog::Rejected);
    });
    const QDir output(appFolder() + u"output"_qs);
    for (const QString& pdf : output.entryList({u"*.pdf"_qs}, QDir::Files))
        QFile::remove(output.filePath(pdf));
    grid->setFocus();
    press(Qt::Key_Right); // 2026/03/02
    press(Qt::Key_F6);
    press(Qt::Key_F7);
    for (const QString& pattern : {u"調理場連絡表_*.pdf"_qs, u"到着・出発一覧_*.pdf"_qs}) {
        const QStringList pdfs = output.entryList({pattern}, QDir::Files);
        ASSERT_EQ(pdfs.size(), 1) << pattern.toStdString();
        QProcess text;
        text.start(u"pdftotext"_qs, {u"-layout"_qs, output.filePath(pdfs[0]), u"-"_qs});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(page.contains(u"2026年3月2日"_qs)) << page.toStdString();
    }
}

TEST_F(CalendarWindowTest, ACollapsedDaySaysHowManyStaysItHides) {
    for (int g = 3; g <= 9; ++g) {
        const QString id = QString::number(g).rightJustified(6, u'0');
        test::addGuest(db, id, u"客"_qs + QString::number(g), u"様"_qs);
        test::addStay(db, test::StayRow(id, u"2026/03/10"_qs, u"2026/03/11"_qs));
    }
    window->showMonth(QDate(2026, 3, 5));
    const int col = columnOfDate(QDate(2026, 3, 10));
    const int fifth = dayRowOfBand(bandOfDate(QDate(2026, 3, 10))) + kShownEntryRows;
    EXPECT_EQ(grid->GetText(col, fifth), u"他3件"_qs); // seven stays, four shown
    click(1, dayRowOfBand(bandOfDate(QDate(2026, 3, 10))) + 1);
    EXPECT_TRUE(grid->GetText(col, fifth).startsWith(u"(泊)"_qs)) << "expanded: the stay itself";
    click(1, dayRowOfBand(bandOfDate(QDate(2026, 3, 10))) + 1);
    EXPECT_EQ(grid->GetText(col, fifth), u"他3件"_qs);
}

TEST_F(CalendarWindowTest, RedrawsWhenTheStayListChangedData) {
    window->showMonth(QDate(2026, 3, 5));
    click(1, 15); // expanded bands collapse with the redraw
    const auto enterStay = [this](bool reported) {
        return [this, reported](QDialog&) {
            test::addGuest(db, u"000009"_qs, u"新規"_qs, u"客"_qs);
            test::addStay(db, test::StayRow(u"000009"_qs, u"2026/03/09"_qs, u"2026/03/10"_qs));
            return reported ? FunctionKeyForm::Changed : int(QDialog::Rejected);
        };
    };
    setModalHandler(enterStay(false));
    doubleClick(3, 16);
    EXPECT_EQ(grid->GetText(3, 15), QString()) << "not told, not redrawn";
    EXPECT_EQ(grid->GetText(1, 15), u"縮小"_qs);

    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_RIYOU WHERE ID = '000009'"_qs));
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_USER WHERE ID = '000009'"_qs));
    setModalHandler(enterStay(true));
    doubleClick(3, 16);
    EXPECT_EQ(grid->GetText(3, 15), u"(泊) 新規客 (2/0)"_qs);
    EXPECT_EQ(grid->GetText(1, 15), u"展開"_qs);
    EXPECT_FALSE(window->changed()) << "the menu has nothing to read again";
    EXPECT_EQ(label->text(), u"2026/03/05"_qs);
}

TEST_F(CalendarWindowTest, MonthPickerRefusesMonthThirteenAndTakesFebruary) {
    window->showMonth(QDate(2026, 3, 5));
    QStringList opened;
    setModalHandler([&](QDialog& picker) {
        auto* year = picker.findChild<QLineEdit*>(u"FM_YEARXXXX"_qs);
        auto* month = picker.findChild<QLineEdit*>(u"FM_MONTHXXX"_qs);
        auto* ok = picker.findChild<QPushButton*>(u"BT_OKXXXXXX"_qs);
        opened << picker.windowTitle() + u'|' + year->text() + u'/' + month->text();
        year->setText(u"2027"_qs);
        month->setText(u"13"_qs);
        ok->click();
        opened << QString::number(picker.result());
        month->setText(u"02"_qs);
        ok->click();
        return picker.result();
    });
    press(Qt::Key_F4);
    EXPECT_EQ(opened, QStringList({u"スケジュール年月指定|"_qs +
                                       QDate::currentDate().toString(u"yyyy/MM"_qs),
                                   QString::number(QDialog::Rejected)}));
    EXPECT_EQ(messages.texts(), QStringList{u"年月指定に誤りがあります。"_qs});
    EXPECT_EQ(messages.shown().first().icon, MsgIcon::Exclamation);
    EXPECT_EQ(label->text(), u"2027/02/01"_qs);
    EXPECT_EQ(grid->GetText(1, 1), u"2027年02月"_qs);
    EXPECT_EQ(grid->GetText(2, 3), QString()) << "February 2027 begins on a Monday";
    EXPECT_EQ(grid->GetText(3, 3), u"１"_qs);

    // Cancel leaves the month as it was.
    setModalHandler([](QDialog& picker) {
        picker.findChild<QLineEdit*>(u"FM_MONTHXXX"_qs)->setText(u"07"_qs);
        picker.findChild<QPushButton*>(u"BT_CANCELXX"_qs)->click();
        return picker.result();
    });
    press(Qt::Key_F4);
    EXPECT_EQ(label->text(), u"2027/02/01"_qs);
}

} // namespace
} // namespace kvx
