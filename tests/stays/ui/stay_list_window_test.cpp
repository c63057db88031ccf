// FR_RIYOULST driven by its keys and the mouse: the rows of the working date, settled stays
// on request, the checks of F2 and F4, the one stay handed to the stay window, and the
// reload after the stay window changed data.
#include "forms/modal.h"
#include "grid/grid.h"
#include "stays/receipt_issue.h"
#include "stays/stay_list_window.h"
#include "stays/stay_window.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/sample_database.h"
#include "support/scripted_messages.h"
#include "support/stay_rows.h"
#include "values/jet_date.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

// What the stay window was given when it opened.
struct Opened {
    // The dialog's object name.
    QString window;
    RecordMode mode;
    QString guest;
    QString checkIn;
    QString checkOut;
    QString workDate;
    // Defaulted comparison lets EXPECT_EQ compare whole lists; PrintTo makes gtest show a mismatch
    // as one readable line.
    bool operator==(const Opened&) const = default;
    friend void PrintTo(const Opened& o, std::ostream* os) {
        *os << (o.window + u' ' + QString::number(int(o.mode)) + u' ' + o.guest + u' ' + o.checkIn +
                u'-' + o.checkOut + u" on "_qs + o.workDate)
                   .toStdString();
    }
};

// "none" stands for an invalid date, which is what a new stay has before it is stored.
QString stamp(QDate value) {
    return value.isValid() ? value.toString(u"yyyy/MM/dd"_qs) : u"none"_qs;
}

// 5 March 2026: guest 1 leaves a settled stay and begins a new one; guest 3 is partly
// receipted.
class StayListWindowTest : public ::testing::Test {
protected:
    // Guest 1's first stay has its only line receipted, giving 済. Guest 3 has one of two lines
    // receipted, giving 一部済. Guest 1's second stay has no line, giving 未. A trailing date marks a
    // line as receipted on that day.
    StayListWindowTest() {
        test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs);
        test::addGuest(db, u"000003"_qs, u"鈴木"_qs, u"花子"_qs);
        test::addStay(db, test::StayRow(u"000001"_qs, u"2026/03/01"_qs, u"2026/03/05"_qs, 4));
        test::addLine(db, u"000001"_qs, u"2026/03/01"_qs, u"2026/03/05"_qs, 1, 12000, 1,
                      u"2026/03/05"_qs);
        test::addStay(db, test::StayRow(u"000003"_qs, u"2026/03/04"_qs, u"2026/03/06"_qs, 2));
        test::addLine(db, u"000003"_qs, u"2026/03/04"_qs, u"2026/03/06"_qs, 1, 9000, 1,
                      u"2026/03/04"_qs);
        test::addLine(db, u"000003"_qs, u"2026/03/04"_qs, u"2026/03/06"_qs, 2, 500, 2);
        test::addStay(db, test::StayRow(u"000001"_qs, u"2026/03/05"_qs, u"2026/03/07"_qs, 2));
        // Every modal dialog the list opens comes here. Anything but a stay window fails the test;
        // a stay window is recorded with what it was given, then childAction runs as if the clerk
        // worked in it, and childResult is returned.
        setModalHandler([this](QDialog& dialog) {
            auto* stay = qobject_cast<StayWindow*>(&dialog);
            EXPECT_TRUE(stay) << dialog.objectName().toStdString();
            if (!stay)
                return int(QDialog::Rejected);
            // A stay window opened for a new stay has no stored key, so an empty key is recorded.
            const StayKey key = stay->storedStay().value_or(StayKey());
            opened.append({dialog.objectName(), stay->mode(), key.guestId, stamp(key.checkIn),
                           stamp(key.checkOut), stamp(stay->workDate())});
            if (childAction)
                childAction();
            return childResult;
        });
    }
    // The handler captures this fixture, so it is removed before the fixture goes.
    ~StayListWindowTest() override { setModalHandler({}); }

    // A new list window on each call, so it reads the data as it stands; the grid and checkbox are
    // found by their object names.
    void open(QDate workDate) {
        window = std::make_unique<StayListWindow>(workDate);
        ASSERT_TRUE(test::waitForActive(*window));
        grid = window->findChild<Grid*>(u"SP_RIYOLIST"_qs);
        showSettled = window->findChild<QCheckBox*>(u"CK_ZUMIDISP"_qs);
    }
    // "name|check-in|state" of the visible rows.
    QStringList visibleRows() const {
        QStringList rows;
        for (int row = 1; row <= grid->MaxRows(); ++row) {
            if (!grid->isRowHiddenAt(row))
                rows << grid->GetText(3, row) + u'|' + grid->GetText(4, row) + u'|' +
                            grid->GetText(12, row);
        }
        return rows;
    }
    void doubleClick(int row) {
        // item() is 0-based, so (row - 1, 2) is the name cell of a given grid row; the single
        // click first makes the row current.
        const QPoint at = grid->visualItemRect(grid->item(row - 1, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<StayListWindow> window;
    Grid* grid = nullptr;
    QCheckBox* showSettled = nullptr;
    QList<Opened> opened;
    std::function<void()> childAction;
    // StayWindow::Changed makes the list reload.
    int childResult = QDialog::Rejected; // what the stay window closes with
};

TEST_F(StayListWindowTest, ShowsTheDatesStaysAndSettledOnesOnRequest) {
    open(QDate(2026, 3, 5));
    EXPECT_EQ(window->windowTitle(), u"利用データ編集（一覧）"_qs);
    // Reiwa 8 is 2026.
    EXPECT_EQ(window->findChild<QLabel*>(u"LB_RIYODATE"_qs)->text(), u"令和8年3月5日"_qs);
    EXPECT_EQ(showSettled->text(), u"チェックアウト済みデータも表示"_qs);
    EXPECT_FALSE(showSettled->isChecked());
    QStringList captions;
    for (int i = 0; i < FunctionKeyForm::kFunctionKeys; ++i)
        captions << window->functionButton(i)->text();
    EXPECT_EQ(captions, QStringList({u"新規(F1)"_qs,
                                     u"編集(F2)"_qs,
                                     {},
                                     u"削除(F4)"_qs,
                                     {},
                                     u"宿泊者名簿(F6)"_qs,
                                     {},
                                     u"領収書一括印刷(F8)"_qs,
                                     {},
                                     {},
                                     {},
                                     u"戻る(F12)"_qs}));
    // Columns 1 and 2 are hidden; column 2 holds the guest ID, as BulkReceipts reads it.
    EXPECT_TRUE(grid->isColumnHiddenAt(1));
    EXPECT_TRUE(grid->isColumnHiddenAt(2));
    QStringList headers;
    for (int col = 3; col <= 14; ++col)
        headers << grid->columnHeader(col);
    EXPECT_EQ(headers,
              QStringList({u"顧客名"_qs, u"チェックイン日"_qs, u"チェックアウト日"_qs, u"泊数"_qs,
                           u"大人人数"_qs, u"子供人数"_qs, u"入込"_qs, u"交通手段"_qs, u"送迎"_qs,
                           u"領収書発行"_qs, u"部屋"_qs, u"名簿"_qs}));
    // Settled stays are hidden at first; rows run in check-in order.
    EXPECT_EQ(visibleRows(),
              QStringList({u"鈴木花子|2026/03/04|一部済"_qs, u"山田太郎|2026/03/05|　未　"_qs}));
    // Each click toggles the checkbox and refilters the rows.
    showSettled->click();
    EXPECT_EQ(visibleRows(),
              QStringList({u"山田太郎|2026/03/01|　済　"_qs, u"鈴木花子|2026/03/04|一部済"_qs,
                           u"山田太郎|2026/03/05|　未　"_qs}));
    showSettled->click();
    EXPECT_EQ(visibleRows().size(), 2);
}

TEST_F(StayListWindowTest, EditAndDeleteNeedAChosenVisibleRow) {
    // An empty list: nothing to open.
    open(QDate(2026, 4, 1));
    messages.clear();
    press(Qt::Key_F2);
    press(Qt::Key_F4);
    // F3 and Return do nothing on an empty list, so only F2 and F4 produce messages.
    press(Qt::Key_F3); // no key of this list
    press(Qt::Key_Return);
    EXPECT_EQ(messages.texts(),
              QStringList({u"編集対象が未選択です。"_qs, u"削除対象が未選択です。"_qs}));
    EXPECT_EQ(messages.shown().first().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(grid->MaxRows(), 0);

    // Rows: the cursor starts on the first one shown, and Enter opens it.
    open(QDate(2026, 3, 5));
    // MaxRows counts the hidden settled row as well, so it is 3 with two rows shown.
    EXPECT_EQ(grid->MaxRows(), 3);
    const int first = grid->activeRow();
    press(Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().mode, RecordMode::Edit);
    EXPECT_EQ(grid->activeRow(), first) << "back from the stay, the cursor is where it was";
    // A chosen settled row hidden again: the cursor goes to a row shown, never the hidden one.
    opened.clear();
    showSettled->click();
    // The settled row 1 is chosen while shown, then hidden again.
    grid->setActiveCell(3, 1);
    showSettled->click();
    press(Qt::Key_F2);
    ASSERT_EQ(opened.size(), 1);
    // F2 opens a row still shown, never the hidden one that was chosen.
    EXPECT_NE(opened.first().checkIn, u"2026/03/01"_qs) << "the settled stay stays hidden";
}

TEST_F(StayListWindowTest, EachRowOpensItsOwnStay) {
    open(QDate(2026, 3, 5));
    showSettled->click();
    // The double click opens row 1, the settled stay that is shown now.
    doubleClick(1);
    grid->setActiveCell(3, 3);
    press(Qt::Key_F2);
    press(Qt::Key_F4);
    // F4 opens the same stay in delete mode; F1 opens a new stay without a key.
    press(Qt::Key_F1);
    const QString stay = u"FR_RIYOMEIS"_qs;
    const QString day = u"2026/03/05"_qs;
    EXPECT_EQ(opened,
              QList<Opened>({
                  {stay, RecordMode::Edit, u"000001"_qs, u"2026/03/01"_qs, u"2026/03/05"_qs, day},
                  {stay, RecordMode::Edit, u"000001"_qs, u"2026/03/05"_qs, u"2026/03/07"_qs, day},
                  {stay, RecordMode::Delete, u"000001"_qs, u"2026/03/05"_qs, u"2026/03/07"_qs, day},
                  {stay, RecordMode::New, QString(), u"none"_qs, u"none"_qs, day},
              }));
    // None of these openings may show a message.
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(StayListWindowTest, ReloadsWhenTheStayWindowChangedDataAndLeavesTheFlagSet) {
    open(QDate(2026, 3, 5));
    // A change the stay window does not report is not seen yet.
    childAction = [this] {
        test::addLine(db, u"000001"_qs, u"2026/03/05"_qs, u"2026/03/07"_qs, 1, 100, 1,
                      u"2026/03/05"_qs);
    };
    grid->setActiveCell(3, 2);
    press(Qt::Key_F2);
    EXPECT_EQ(visibleRows().last(), u"山田太郎|2026/03/05|　未　"_qs);
    EXPECT_FALSE(window->changed());

    // The same change reported as Changed reloads the list; guest 1's stay is now settled and
    // hidden.
    childResult = StayWindow::Changed;
    press(Qt::Key_F2);
    EXPECT_EQ(visibleRows(), QStringList{u"鈴木花子|2026/03/04|一部済"_qs}) << "now settled";
    EXPECT_TRUE(window->changed());
    window->close();
    // The changed flag stays set until the list closes, and it closes with Changed.
    EXPECT_EQ(window->result(), StayListWindow::Changed) << "the calendar is told in turn";
}

// F8 with LibreOffice, on 12 December 2026: 山田 checks out with open lines on two receipt
// numbers and one receipted earlier, and checks in again the same day; 佐藤 stays on; 鈴木
// checks out already settled; 高橋 checks out with an open line.
class BulkReceipts : public ::testing::Test {
protected:
    // Five stays are spread over four guests, each with lines open or receipted earlier, and
    // receipts come from LibreOffice templates in KVX_APP_DIR.
    BulkReceipts() : previousFolder(appFolder()) {
        setAppFolder(db.dir().path());
        SystemSettings.REPORT_PATH = qEnvironmentVariable("KVX_APP_DIR");
        test::addGuest(db, u"000001"_qs, u"山田"_qs, u"太郎"_qs);
        test::addGuest(db, u"000002"_qs, u"佐藤"_qs, u"花子"_qs);
        test::addGuest(db, u"000003"_qs, u"鈴木"_qs, u"一郎"_qs);
        test::addGuest(db, u"000004"_qs, u"高橋"_qs, u"次郎"_qs);
        stay(u"000001"_qs, u"2026/12/10"_qs, u"2026/12/12"_qs);
        test::addLine(db, u"000001"_qs, u"2026/12/10"_qs, u"2026/12/12"_qs, 1, 15000, 1);
        test::addLine(db, u"000001"_qs, u"2026/12/10"_qs, u"2026/12/12"_qs, 2, 700, 2);
        test::addLine(db, u"000001"_qs, u"2026/12/10"_qs, u"2026/12/12"_qs, 3, 500, 1,
                      u"2026/12/11"_qs);
        stay(u"000001"_qs, u"2026/12/12"_qs, u"2026/12/13"_qs);
        test::addLine(db, u"000001"_qs, u"2026/12/12"_qs, u"2026/12/13"_qs, 1, 15000, 1);
        stay(u"000002"_qs, u"2026/12/11"_qs, u"2026/12/14"_qs);
        test::addLine(db, u"000002"_qs, u"2026/12/11"_qs, u"2026/12/14"_qs, 1, 12000, 1);
        stay(u"000003"_qs, u"2026/12/11"_qs, u"2026/12/12"_qs);
        test::addLine(db, u"000003"_qs, u"2026/12/11"_qs, u"2026/12/12"_qs, 1, 9000, 1,
                      u"2026/12/11"_qs);
        stay(u"000004"_qs, u"2026/12/11"_qs, u"2026/12/12"_qs);
        test::addLine(db, u"000004"_qs, u"2026/12/11"_qs, u"2026/12/12"_qs, 1, 8000, 1);
    }
    ~BulkReceipts() override {
        SystemSettings.REPORT_PATH.clear();
        setAppFolder(previousFolder);
    }
    // The night count is the number of days from check-in to check-out.
    void stay(const QString& id, const QString& in, const QString& out) {
        test::addStay(db,
                      test::StayRow(id, in, out,
                                    int(QDate::fromString(in, u"yyyy/MM/dd"_qs)
                                            .daysTo(QDate::fromString(out, u"yyyy/MM/dd"_qs)))));
    }
    // "guest check-in: open lines / receipted today / KINGAKU" of every stay.
    QStringList stays() {
        const QString today = QDate::currentDate().toString(u"yyyy/MM/dd"_qs);
        return db.rows(
            u"SELECT R.ID, R.CKIDATE, (SELECT COUNT(*) FROM T_KVX_MEISAI M WHERE M.ID = R.ID AND "
            "M.CKIDATE = R.CKIDATE AND M.CKODATE = R.CKODATE AND M.RYOSYUDT IS NULL) AS O, "
            "(SELECT COUNT(*) FROM T_KVX_MEISAI M WHERE M.ID = R.ID AND M.CKIDATE = R.CKIDATE "
            "AND M.CKODATE = R.CKODATE AND M.RYOSYUDT = #"_qs +
            today + u"#) AS T, R.KINGAKU FROM T_KVX_RIYOU R ORDER BY R.ID, R.CKIDATE"_qs);
    }
    // With anything but exactly one PDF, the count is returned instead, so comparisons show how
    // many there were.
    QString archivedText() {
        const QStringList pdfs =
            QDir(ReceiptArchiveFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (pdfs.size() != 1)
            return u"<%1 PDFs>"_qs.arg(pdfs.size());
        QProcess text;
        text.start(u"pdftotext"_qs, {QDir(ReceiptArchiveFolder()).filePath(pdfs.first()), u"-"_qs});
        // The result is not checked; an unfinished run yields empty or partial text, which the
        // comparisons then reject.
        text.waitForFinished(60000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    // Opens a fresh list on 12 December and presses F8 in it. It then records guest ID and receipt
    // state of each row still shown after the list reloaded.
    void pressF8() {
        StayListWindow list(QDate(2026, 12, 12));
        ASSERT_TRUE(test::waitForActive(list));
        press(Qt::Key_F8);
        shown.clear();
        auto* grid = list.findChild<Grid*>(u"SP_RIYOLIST"_qs);
        for (int row = 1; row <= grid->MaxRows(); ++row) {
            if (!grid->isRowHiddenAt(row))
                shown << grid->GetText(2, row) + u'|' + grid->GetText(12, row);
        }
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    QString previousFolder;
    QStringList shown;
    // The method the bulk print asks for, answered by keys: these, then Enter.
    QList<int> methodKeys;
    QStringList asked;
    // Records each dialog by name, so a test sees how often the method was asked; each key in
    // methodKeys is pressed in turn, then Return.
    test::ModalScript answerMethod{[this](QDialog& dialog) {
        asked << dialog.objectName();
        EXPECT_TRUE(test::waitForActive(dialog));
        for (int key : methodKeys)
            press(key);
        press(Qt::Key_Return);
        return dialog.result();
    }};
};

TEST_F(BulkReceipts, MarksExactlyTheCheckOutsItPrintedInOneRun) {
    // The key picks the payment method by its number.
    methodKeys = {Qt::Key_3}; // 電子マネー・QR for every receipt of the run
    pressF8();
    // One dialog for the whole run, not one per stay.
    EXPECT_EQ(asked, QStringList{u"FR_PRRYOSYU"_qs});
    // Each receipt's single payment equals its total (difference 0).
    EXPECT_EQ(db.rows(u"SELECT P.SERIALNO, P.SEQ, P.METHOD, P.NAME, P.AMOUNT - R.TOTAL "
                      "FROM T_KVX_PAYMENT P, T_KVX_RECEIPT R WHERE P.SERIALNO = R.SERIALNO "
                      "ORDER BY P.SERIALNO, P.SEQ"_qs),
              QStringList({u"1|1|3|電子マネー・QR|0"_qs, u"2|1|3|電子マネー・QR|0"_qs,
                           u"3|1|3|電子マネー・QR|0"_qs}));
    // 山田's checked-out stay has both open lines receipted today and KINGAKU set, and 高橋's stay the
    // same. 山田's new stay, 佐藤 staying on and the already settled 鈴木 are untouched.
    EXPECT_EQ(stays(),
              QStringList({u"000001|2026/12/10|0|2|15700"_qs, u"000001|2026/12/12|1|0|0"_qs,
                           u"000002|2026/12/11|1|0|0"_qs, u"000003|2026/12/11|0|0|0"_qs,
                           u"000004|2026/12/11|0|1|8000"_qs}));
    const QString printed = archivedText();
    EXPECT_EQ(printed.count(u'\f'), 3) << printed.toStdString(); // 山田 No.1 and 2, 高橋 No.1
    EXPECT_TRUE(printed.contains(u"山田"_qs));
    EXPECT_TRUE(printed.contains(u"高橋"_qs));
    EXPECT_FALSE(printed.contains(u"佐藤"_qs));
    EXPECT_FALSE(printed.contains(u"鈴木"_qs));
    // After the reload, only 佐藤 and 山田's new stay are left, in check-in order.
    EXPECT_EQ(shown, QStringList({u"000002|　未　"_qs, u"000001|　未　"_qs}))
        << "the list reloads: the settled check-outs leave it";

    // Nothing left to print: said so before any method is asked, and no second PDF.
    messages.clear();
    // A second run finds nothing open among the day's check-outs, says so and asks no method.
    pressF8();
    EXPECT_EQ(messages.texts(), QStringList{u"印刷するデータがありません。"_qs});
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(printed, archivedText());
}

TEST_F(BulkReceipts, AStayThatCannotBeMarkedIssuesNothingAndLeavesNoReceipt) {
    // One transaction registers and marks every stay of the run: a failing one undoes all,
    // so no receipt exists that the register does not hold.
    ASSERT_TRUE(test::execOnFile(
        db.dir().file(u"kvx.mde"_qs),
        u"CREATE TRIGGER BLOCK_TAKAHASHI BEFORE UPDATE ON T_KVX_MEISAI WHEN OLD.ID = '000004' "
        "BEGIN SELECT RAISE(ABORT, 'locked'); END"_qs));
    const QStringList before = stays();
    pressF8();
    EXPECT_FALSE(messages.texts().isEmpty()) << "the session tells why";
    // 山田's lines are back to open as well, no PDF is kept, and the register is empty.
    EXPECT_EQ(stays(), before);
    EXPECT_EQ(archivedText(), u"<0 PDFs>"_qs);
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_RECEIPT"_qs), QStringList{u"0"_qs});
    // Once the stay is free, the run issues every receipt under the first serial numbers.
    ASSERT_TRUE(test::execOnFile(db.dir().file(u"kvx.mde"_qs), u"DROP TRIGGER BLOCK_TAKAHASHI"_qs));
    messages.clear();
    pressF8();
    // The failed run used up no serial numbers: the successful one starts at 1.
    EXPECT_EQ(db.rows(u"SELECT SERIALNO, ID, RYOSYUNO FROM T_KVX_RECEIPT ORDER BY SERIALNO"_qs),
              QStringList({u"1|000001|1"_qs, u"2|000001|2"_qs, u"3|000004|1"_qs}));
}

} // namespace
} // namespace kvx
