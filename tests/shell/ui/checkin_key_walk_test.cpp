// The standard walk-in check-in by keys alone, from the main menu through the calendar and the
// stay list to the saved stay: the guest with address, 2 nights for 2 adults, 1泊2食, a beer
// and a 5,000-yen coupon. Every key but the text typed is counted; the goal is 45 at most.
#include "grid/grid.h"
#include "shell/main_menu.h"
#include "shell/ui/shell_fixture.h"
#include "stays/charge_line_grid.h"
#include "stays/stay_window.h"
#include "support/key_input.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <iostream>

namespace kvx {
namespace {

using LG = ChargeLineGrid;

class CheckInKeyWalkTest : public test::ShellWindowTest {
protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        writeIni(QStringLiteral("[SYSTEM]\nNINSYO=0\nBACKUP_PATH=%1\n").arg(backups()));
        m_db.exec(u"DELETE FROM T_POSTDIC"_qs);
        m_db.exec(u"INSERT INTO T_POSTDIC VALUES ('1000005', '東京都', '千代田区', '丸の内')"_qs);
    }
    // A key the clerk presses, counted.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ++keys;
        test::press(k, modifiers);
    }
    // Text typed and the Enter that ends it (the Enter counted).
    void type(const QString& text) {
        test::typeText(text);
        key(Qt::Key_Return);
    }
    // A question the clerk answers with one key: Enter for the default, Esc for いいえ.
    void answer(MsgResult result) {
        ++keys;
        m_messages.answer(result);
    }
    void walkTheStayWindow(StayWindow& stay) {
        type(u"山田"_qs);                       // 宿泊者（姓）
        type(u"太郎"_qs);                       // 宿泊者（名）
        type(u"0312345678"_qs);                 // 電話番号, on to 郵便番号
        type(u"1000005"_qs);                    // looked up, on to 番地
        type(u"1-1"_qs);                        // on to チェックイン日 (today)
        key(Qt::Key_Return);                    // チェックアウト日
        key(Qt::Key_Return);                    // 泊数
        type(u"2"_qs);                          // 大人人数
        type(u"2"_qs);                          // 子供人数
        key(Qt::Key_Down, Qt::ControlModifier); // 宿泊等の料金
        key(Qt::Key_Down, Qt::AltModifier);     // the open list starts on 1泊2食（大人）
        key(Qt::Key_Return);
        key(Qt::Key_Down, Qt::ControlModifier); // 飲食利用料金
        key(Qt::Key_Down, Qt::AltModifier);     // ビール（中瓶）
        key(Qt::Key_Return);
        key(Qt::Key_Down, Qt::ControlModifier); // 立替金等
        key(Qt::Key_Down, Qt::ControlModifier); // クーポン予約金等
        key(Qt::Key_Down, Qt::AltModifier);
        key(Qt::Key_Down); // 旅行クーポン
        key(Qt::Key_Return);
        type(u"5000"_qs); // its price
        for (int k : {0, 1, 3})
            amounts << stay.lineGrid(k)->GetText(LG::ColAmount, 1);
        answer(MsgResult::Ok); // 正常に保存されました。
        answer(MsgResult::No); // 宿泊者名簿: the second person later
        key(Qt::Key_F5);
    }

    int keys = 0;
    QStringList amounts;
};

TEST_F(CheckInKeyWalkTest, TheStandardWalkInTakesAtMost45Keys) {
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    ASSERT_TRUE(test::waitForActive(menu));
    QStringList opened;
    test::ModalScript script([&](QDialog& dialog) {
        opened << dialog.objectName();
        if (!test::waitForActive(dialog))
            return int(QDialog::Rejected);
        const QString name = dialog.objectName();
        if (name == u"FR_SCDLDISP")
            key(Qt::Key_Return); // today, under the cursor
        else if (name == u"FR_RIYOULST")
            key(Qt::Key_F1); // 新規
        else if (name == u"FR_RIYOMEIS")
            walkTheStayWindow(static_cast<StayWindow&>(dialog));
        // Back, not counted: the check-in is done. The window the inner one closed over
        // takes the keys again.
        if (dialog.isVisible() && test::waitForActive(dialog))
            test::press(Qt::Key_F12);
        return dialog.result();
    });
    key(Qt::Key_Down); // フロント会計
    key(Qt::Key_Return);

    EXPECT_EQ(opened, (QStringList{u"FR_SCDLDISP"_qs, u"FR_RIYOULST"_qs, u"FR_RIYOMEIS"_qs}));
    const QString today = QDate::currentDate().toString(u"yyyy/MM/dd"_qs);
    const QString out = QDate::currentDate().addDays(2).toString(u"yyyy/MM/dd"_qs);
    EXPECT_EQ(m_db.rows(u"SELECT ID, NAME1, NAME2, TELNO, POSTNO, ADRS1, ADRS2, ADRS3 FROM "
                        "T_KVX_USER"_qs),
              QStringList{u"000001|山田|太郎|0312345678|100-0005|東京都|千代田区丸の内|1-1"_qs});
    EXPECT_EQ(m_db.rows(u"SELECT ID, KBN, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2 FROM "
                        "T_KVX_RIYOU"_qs),
              QStringList{u"000001|0|"_qs + today + u"|2|"_qs + out + u"|2|0"_qs});
    EXPECT_EQ(m_db.rows(u"SELECT KBN, LNO, KAMOKU, TANKA, SURYO, RYOSYUNO FROM T_KVX_MEISAI "
                        "ORDER BY KBN, LNO"_qs),
              (QStringList{u"1|1|000001|15000|4|1"_qs, u"2|1|000001|700|1|1"_qs,
                           u"4|1|000002|5000|1|1"_qs}));
    EXPECT_EQ(amounts, (QStringList{u"60000"_qs, u"700"_qs, u"5000"_qs}));
    EXPECT_EQ(m_messages.texts().value(0), u"正常に保存されました。"_qs);
    EXPECT_LE(keys, 45);
    RecordProperty("keys", keys);
    std::cout << "The standard walk-in check-in took " << keys << " keys" << std::endl;
}

} // namespace
} // namespace kvx
