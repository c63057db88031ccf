// The 宿泊者名簿 window run headless and used by keys: a party of three with a foreign guest
// entered and saved, the completeness question and its two answers, the passport copy taken
// by a drop, shown full size, and removed again when the entry is discarded.
#include "../core/register_fixture.h"
#include "register/passport_images.h"
#include "register/register_list.h"
#include "register/register_print_window.h"
#include "register/register_rows.h"
#include "register/register_window.h"
#include "support/key_input.h"
#include "support/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;
using test::typeText;

const QString kSaved = u"正常に保存されました。"_qs;

class RegisterWindowTest : public ::testing::Test, public test::RegisterFixture {
protected:
    ~RegisterWindowTest() override {
        if (window)
            window->hide();
    }
    void open(const StayKey& stay) {
        window = std::make_unique<RegisterWindow>(stay);
        ASSERT_TRUE(test::waitForActive(*window));
    }
    template <typename T> T* control(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Types into the field that has the focus and moves on with Enter.
    void enter(const QString& text) {
        typeText(text);
        press(Qt::Key_Return);
    }
    void drop(const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QLabel* target = control<QLabel>("LB_PASSIMGX");
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    QStringList printedNames() {
        QStringList names;
        const QList<RegisterLine> lines =
            LoadRegisterLines(QDate::currentDate(), QDate::currentDate()).value();
        for (const RegisterLine& line : lines)
            names << RegisterListCells(line).mid(4, 10).join(u'|');
        return names;
    }

    QDate today = QDate::currentDate();
    std::unique_ptr<RegisterWindow> window;
};

TEST_F(RegisterWindowTest, APartyOfThreeWithAForeignGuestIsEnteredByKeys) {
    const StayKey stay = saveStay(today, today.addDays(2), u"000001"_qs);
    open(stay);
    EXPECT_EQ(window->windowTitle(), u"宿泊者名簿"_qs);
    EXPECT_EQ(control<QLabel>("LB_STAYINFO")->text(),
              u"山田太郎様　"_qs + today.toString(u"yyyy/MM/dd"_qs) + u" ～ "_qs +
                  today.addDays(2).toString(u"yyyy/MM/dd"_qs) + u"　3名"_qs);
    EXPECT_EQ(control<QLineEdit>("TX_ADRS2XXX")->text(), u"千代田区千代田1-1"_qs);

    press(Qt::Key_F1); // a companion, with the address and telephone of the first
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("TX_SIMEI1XX"));
    enter(u"山田"_qs);
    enter(u"花子"_qs);
    enter(u"ヤマダハナコ"_qs);

    press(Qt::Key_F1);
    enter(u"SMITH"_qs);
    enter(u"JOHN"_qs);
    press(Qt::Key_Return); // no reading
    press(Qt::Key_Return); // the postal code goes with the address below
    for (QLineEdit* line : {control<QLineEdit>("TX_POSTNOXX"), control<QLineEdit>("TX_ADRS1XXX"),
                            control<QLineEdit>("TX_ADRS3XXX"), control<QLineEdit>("TX_TELNOXXX")}) {
        line->setFocus();
        line->selectAll();
        press(Qt::Key_Delete);
    }
    control<QLineEdit>("TX_ADRS2XXX")->setFocus();
    control<QLineEdit>("TX_ADRS2XXX")->selectAll();
    enter(u"1 Main St, Springfield, USA"_qs);
    control<QLineEdit>("TX_MAILADRX")->setFocus();
    enter(u"john@example.com"_qs);
    EXPECT_EQ(QApplication::focusWidget(), control<QCheckBox>("CK_GAIKOKUX"));
    press(Qt::Key_Space);
    EXPECT_TRUE(control<QCheckBox>("CK_GAIKOKUX")->isChecked());
    press(Qt::Key_Return);
    control<QComboBox>("CB_KOKUSEKI")->lineEdit()->selectAll();
    enter(u"アメリカ合衆国（US）"_qs);
    enter(u"X12345678"_qs);
    messages.clear();
    drop(imageFile());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(control<QLabel>("LB_PASSIMGX")->pixmap().isNull()) << "the thumbnail";

    QStringList views;
    {
        test::ModalScript script([&](QDialog& dialog) {
            views << dialog.objectName();
            return int(QDialog::Accepted);
        });
        press(Qt::Key_F7);
    }
    EXPECT_EQ(views, QStringList{u"FR_PASSVIEW"_qs});

    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{kSaved}) << "complete: nothing asked";
    EXPECT_FALSE(window->isEdited());
    EXPECT_EQ(printedNames(),
              (QStringList{u"1|山田　太郎|ヤマダタロウ|100-0001|東京都千代田区千代田1-1 山田ビル3F|"
                           "03-1234-5678|taro@example.jp|||"_qs,
                           u"2|山田　花子|ヤマダハナコ|100-0001|東京都千代田区千代田1-1 山田ビル3F|"
                           "03-1234-5678||||"_qs,
                           u"3|SMITH　JOHN|||1 Main St, Springfield, USA||john@example.com|"
                           "アメリカ合衆国|X12345678|有"_qs}));
    const QList<RegisterPerson> stored = LoadRegister(stay).value();
    EXPECT_TRUE(QFileInfo::exists(PassportImagePath(stored.at(2).passportImage)));
    EXPECT_EQ(stored.at(2).nationality, u"US"_qs);
}

// The window opens on the first field the law still asks for (else the first name); Enter in
// 郵便番号 looks the code up, and the address saved reaches the guest record, which had none.
TEST_F(RegisterWindowTest, OpensOnTheFirstGapAndEnterInThePostalCodeLooksItUp) {
    const StayKey full = saveStay(today.addDays(-3), today.addDays(-1));
    open(full);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("TX_SIMEI1XX"));
    window->hide();

    db.exec(u"UPDATE T_KVX_USER SET POSTNO = Null, ADRS1 = Null, ADRS2 = Null, ADRS3 = Null"_qs);
    db.exec(u"INSERT INTO T_POSTDIC VALUES ('1000005', '東京都', '千代田区', '丸の内')"_qs);
    const StayKey stay = saveStay(today, today.addDays(1));
    open(stay);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("TX_ADRS1XXX"));
    control<QLineEdit>("TX_POSTNOXX")->setFocus();
    typeText(u"1000005"_qs);
    press(Qt::Key_Return);
    EXPECT_EQ(control<QLineEdit>("TX_POSTNOXX")->text(), u"100-0005"_qs);
    EXPECT_EQ(control<QLineEdit>("TX_ADRS1XXX")->text(), u"東京都"_qs);
    EXPECT_EQ(control<QLineEdit>("TX_ADRS2XXX")->text(), u"千代田区丸の内"_qs);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("TX_ADRS3XXX"));
    enter(u"2-1"_qs);
    EXPECT_TRUE(window->isEdited());
    messages.answer(MsgResult::No); // three persons with one line: left as it is
    press(Qt::Key_F5);
    EXPECT_EQ(db.rows(u"SELECT POSTNO, ADRS1, ADRS2, ADRS3, TELNO FROM T_KVX_USER"_qs),
              QStringList{u"100-0005|東京都|千代田区丸の内|2-1|03-1234-5678"_qs});
}

// A stay entered before the register was kept has no lines: its guest is offered as line 1,
// unsaved until F5, so closing asks first.
TEST_F(RegisterWindowTest, AStayWithoutLinesOffersItsGuestAsTheFirst) {
    const StayKey stay = saveStay(today, today.addDays(2), u"000001"_qs);
    db.exec(u"DELETE FROM T_KVX_MEIBO"_qs);
    open(stay);
    EXPECT_EQ(control<QLineEdit>("TX_SIMEI1XX")->text(), u"山田"_qs);
    EXPECT_EQ(control<QLineEdit>("TX_ADRS2XXX")->text(), u"千代田区千代田1-1"_qs);
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_MEIBO"_qs), QStringList{u"0"_qs});
    messages.clear();
    messages.answer(MsgResult::Cancel);
    press(Qt::Key_F12);
    EXPECT_TRUE(window->isVisible()) << "the offered line is not thrown away unasked";
    messages.answer(MsgResult::No); // a party of three with one line: left as it is
    press(Qt::Key_F5);
    EXPECT_EQ(db.rows(u"SELECT LNO, NAME1, NAME2 FROM T_KVX_MEIBO"_qs),
              QStringList{u"1|山田|太郎"_qs});
}

// The print menu's register: a bad or empty range is told; a range with persons is written as
// a CSV readable only by the inn's account, one line per person.
TEST_F(RegisterWindowTest, ThePrintWindowWritesTheRangeAsAPrivateCsv) {
    const StayKey stay = saveStay(today, today.addDays(2), u"000001"_qs);
    addCompanions(stay);
    RegisterPrintWindow print;
    ASSERT_TRUE(test::waitForActive(print));
    auto* from = print.findChild<QLineEdit*>(u"FM_DATEFROM"_qs);
    auto* to = print.findChild<QLineEdit*>(u"FM_DATETOXX"_qs);
    auto* csv = print.findChild<QPushButton*>(u"BT_CSVXXXXX"_qs);
    const auto day = [](QDate d) { return d.toString(u"yyyy/MM/dd"_qs); };
    const struct {
        QString from, to;
        const char16_t* told;
    } refused[] = {
        {u"2026/13/01"_qs, day(today), u"期間の日付が不正です。"},
        {day(today.addDays(1)), day(today), u"期間の日付が不正です。"},
        {day(today.addDays(10)), day(today.addDays(20)), u"出力対象データが存在しませんでした。"},
    };
    for (const auto& c : refused) {
        messages.clear();
        from->setText(c.from);
        to->setText(c.to);
        csv->click();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(c.told)})
            << c.from.toStdString();
        EXPECT_TRUE(print.lastCsv().isEmpty());
    }
    messages.clear();
    from->setText(day(today));
    to->setText(day(today));
    csv->click();
    ASSERT_FALSE(print.lastCsv().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(test::fileMode(print.lastCsv()), 0600);
    QFile file(print.lastCsv());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.count(u'\n'), 4) << "a heading and the three persons";
    EXPECT_TRUE(text.contains(u"山田"_qs));
}

TEST_F(RegisterWindowTest, SavingWithAGapAsksAndYesGoesBackWithNothingWritten) {
    const StayKey stay = saveStay(today.addDays(-1), today.addDays(1));
    open(stay);
    press(Qt::Key_F1);
    enter(u"SMITH"_qs);
    control<QCheckBox>("CK_GAIKOKUX")->setFocus();
    press(Qt::Key_Space);

    messages.clear();
    messages.answer(MsgResult::Yes);
    press(Qt::Key_F5);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.texts().first(), u"宿泊者名簿に未記入の項目があります。\n"
                                        "　2人目 SMITH：国籍、旅券番号、旅券の写し\n"
                                        "　宿泊者 3名のうち 2名分の記入しかありません\n"
                                        "宿泊者名簿の入力に戻りますか？"_qs);
    EXPECT_EQ(messages.shown().first().buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown().first().defaultButton, 0) << "Yes preselected";
    EXPECT_EQ(LoadRegister(stay).value().size(), 1) << "nothing written";
    EXPECT_EQ(window->currentPerson(), 1);
    EXPECT_EQ(QApplication::focusWidget(), control<QComboBox>("CB_KOKUSEKI"));
    EXPECT_TRUE(window->isEdited());

    messages.clear();
    messages.answer(MsgResult::No);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), kSaved);
    EXPECT_EQ(LoadRegister(stay).value().size(), 2);

    // A stay that has not begun is saved without asking.
    const StayKey later = saveStay(today.addDays(10), today.addDays(11));
    window.reset();
    open(later);
    press(Qt::Key_F1);
    enter(u"佐藤"_qs);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{kSaved});
}

TEST_F(RegisterWindowTest, ACopyTakenInAndThenDiscardedIsRemoved) {
    const StayKey stay = saveStay(today.addDays(5), today.addDays(6));
    open(stay);
    press(Qt::Key_F1);
    enter(u"SMITH"_qs);
    // Only a foreign guest without an address in Japan has a passport copy.
    EXPECT_FALSE(window->attachPassportImage(imageFile()));
    control<QCheckBox>("CK_GAIKOKUX")->setFocus();
    press(Qt::Key_Space);
    // A file that is no image is refused and told.
    QFile text(db.dir().file(u"passport.png"_qs));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("%PDF-1.4 not an image");
    text.close();
    messages.clear();
    EXPECT_FALSE(window->attachPassportImage(text.fileName()));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(u"画像ファイルではないか"_qs));

    ASSERT_TRUE(window->attachPassportImage(imageFile()));
    const QString first = window->persons().at(1).passportImage;
    ASSERT_TRUE(window->attachPassportImage(imageFile(u"second.jpg"_qs)));
    const QString second = window->persons().at(1).passportImage;
    EXPECT_NE(first, second);
    messages.clear();
    messages.answer(MsgResult::Ok);
    press(Qt::Key_F12);
    EXPECT_EQ(messages.texts(),
              QStringList{u"宿泊者名簿は編集されています。変更を破棄して終了しますか？"_qs});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(PassportImagePath(first)));
    EXPECT_FALSE(QFileInfo::exists(PassportImagePath(second)));
    EXPECT_EQ(LoadRegister(stay).value().size(), 1);
}

} // namespace
} // namespace kvx
