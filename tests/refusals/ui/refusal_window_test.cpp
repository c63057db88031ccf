// FR_KYOHIXXX by keys: a refusal typed and stored, a record with a fault refused with the
// cursor on its field and nothing written, a stored record corrected from the list, the
// period written as a private CSV, and the question before typed data is left behind.
#include "refusals/refusal_rows.h"
#include "refusals/refusal_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;

const QString kSaveQuestion = u"編集したデータを保存しますか。"_qs;
const QString kSaved = u"正常に保存されました。"_qs;
const QString kLeaveQuestion =
    u"画面上のデータは編集されています。編集済みデータを保存して終了しますか。"_qs;

class RefusalWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) "
                            "VALUES ('sato', '佐藤 花子', 0, 'x')"_qs));
    }
    void open() {
        window = std::make_unique<RefusalWindow>();
        ASSERT_TRUE(test::waitForActive(*window));
    }
    template <class Field> Field* field(const char16_t* name) const {
        return window->findChild<Field*>(QString::fromUtf16(name));
    }
    QLineEdit* line(const char16_t* name) const { return field<QLineEdit>(name); }
    QComboBox* combo(const char16_t* name) const { return field<QComboBox>(name); }
    QPlainTextEdit* text(const char16_t* name) const { return field<QPlainTextEdit>(name); }
    // The fields of a valid record, typed where the clerk types them.
    void typeValid() {
        line(u"TX_KYOHIBI")->setText(today.toString(u"yyyy/MM/dd"_qs));
        line(u"TX_JIKOKUX")->setText(u"21:40"_qs);
        line(u"TX_NAMEXXXX")->setFocus();
        test::typeText(u"山田太郎"_qs);
        line(u"TX_RENRAKUX")->setText(u"090-0000-0000"_qs);
        combo(u"CB_TANTOXXX")->setCurrentIndex(combo(u"CB_TANTOXXX")->findData(u"sato"_qs));
        combo(u"CB_JIYUXXXX")->setCurrentIndex(combo(u"CB_JIYUXXXX")->findData(2));
        text(u"TX_RIYUXXXX")->setPlainText(u"泥酔し他の客室の戸を叩いた"_qs);
        text(u"TX_TAIOXXXX")->setPlainText(u"退去を求めた"_qs);
    }
    QStringList stored() {
        return db.rows(u"SELECT NO, KYOHIBI, JIKOKU, NAME, TANTO, JIYU, RIYU FROM T_KVX_KYOHI "
                       "ORDER BY NO"_qs);
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<RefusalWindow> window;
    const QDate today = QDate::currentDate();
};

TEST_F(RefusalWindowTest, ARefusalTypedIsStoredAndListed) {
    open();
    // A new record starts today; the ground's words of the law show under its choice.
    EXPECT_EQ(line(u"TX_KYOHIBI")->text(), today.toString(u"yyyy/MM/dd"_qs));
    typeValid();
    EXPECT_TRUE(field<QLabel>(u"LB_JIYULAWX")->text().contains(u"第5条第1項第2号"_qs));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    const QStringList rows = stored();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(u"1|"_qs));
    EXPECT_TRUE(rows[0].endsWith(u"|21:40|山田太郎|sato|2|泥酔し他の客室の戸を叩いた"_qs))
        << rows[0].toStdString();
    EXPECT_FALSE(window->isEdited());
    const Grid* list = field<Grid>(u"SP_KYOHIXXX");
    ASSERT_EQ(list->MaxRows(), 1);
    EXPECT_EQ(list->GetText(3, 1), u"山田太郎"_qs);
    EXPECT_EQ(list->GetText(4, 1), u"佐藤 花子"_qs);

    // Closing after a save asks nothing.
    messages.clear();
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(RefusalWindowTest, AFaultIsToldWithTheCursorOnItsFieldAndNothingWritten) {
    const QString tomorrow = today.addDays(1).toString(u"yyyy/MM/dd"_qs);
    const struct {
        const char16_t* field;
        std::function<void()> spoil;
        QString told;
    } cases[] = {
        {u"TX_KYOHIBI", [&] { line(u"TX_KYOHIBI")->setText(tomorrow); },
         u"拒否した日付が未来の日付です。"_qs},
        {u"TX_JIKOKUX", [this] { line(u"TX_JIKOKUX")->setText(u"24:10"_qs); },
         u"拒否した時刻は hh:mm（00:00～23:59）で入力してください。"_qs},
        {u"TX_NAMEXXXX", [this] { line(u"TX_NAMEXXXX")->clear(); },
         u"拒否した方の氏名を入力してください。氏名が分からないときは特徴（年齢・服装など）を"
         "入力してください。"_qs},
        {u"CB_TANTOXXX", [this] { combo(u"CB_TANTOXXX")->setCurrentIndex(0); },
         u"対応した責任者を選択してください。"_qs},
        {u"CB_JIYUXXXX", [this] { combo(u"CB_JIYUXXXX")->setCurrentIndex(0); },
         u"拒否の事由を選択してください。"_qs},
        {u"TX_RIYUXXXX", [this] { text(u"TX_RIYUXXXX")->setPlainText(u"  "_qs); },
         u"拒否の理由・経緯（客観的な事実）を入力してください。"_qs},
        {u"TX_TAIOXXXX", [this] { text(u"TX_TAIOXXXX")->setPlainText(QString(501, u'退')); },
         u"対応は500文字以内で入力してください。"_qs},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.field).toStdString());
        typeValid();
        c.spoil();
        messages.clear();
        press(Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, c.told}));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf16(c.field));
        EXPECT_TRUE(stored().isEmpty());
        EXPECT_TRUE(window->isEdited());
    }
    // 満室 needs no circumstances; a description stands for an unknown name.
    typeValid();
    line(u"TX_NAMEXXXX")->clear();
    line(u"TX_TOKUCHOX")->setText(u"40代男性、黒いコート"_qs);
    combo(u"CB_JIYUXXXX")->setCurrentIndex(combo(u"CB_JIYUXXXX")->findData(4));
    text(u"TX_RIYUXXXX")->clear();
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(field<Grid>(u"SP_KYOHIXXX")->GetText(3, 1), u"40代男性、黒いコート"_qs);
}

TEST_F(RefusalWindowTest, AStoredRecordIsCorrectedFromTheList) {
    Refusal earlier{0,
                    today.addDays(-3),
                    u"08:05"_qs,
                    u"鈴木一郎"_qs,
                    {},
                    {},
                    u"sato"_qs,
                    3,
                    u"深夜に繰り返し部屋替えを要求"_qs,
                    {}};
    QString problem;
    ASSERT_EQ(SaveRefusal(earlier, today, problem), 1) << problem.toStdString();
    open();
    Grid* list = field<Grid>(u"SP_KYOHIXXX");
    ASSERT_EQ(list->MaxRows(), 1);
    list->setFocus();
    list->setActiveCell(1, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(line(u"TX_NAMEXXXX")->text(), u"鈴木一郎"_qs);
    EXPECT_EQ(combo(u"CB_JIYUXXXX")->currentData().toInt(), 3);
    EXPECT_FALSE(window->isEdited());
    text(u"TX_TAIOXXXX")->setPlainText(u"翌朝の退去を求め、了承を得た"_qs);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    EXPECT_EQ(db.rows(u"SELECT NO, NAME, TAIO FROM T_KVX_KYOHI"_qs),
              QStringList{u"1|鈴木一郎|翌朝の退去を求め、了承を得た"_qs});

    // The period as CSV, readable by the inn's account alone.
    messages.clear();
    press(Qt::Key_F9);
    ASSERT_FALSE(window->lastCsv().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QFile::Permissions mode = QFileInfo(window->lastCsv()).permissions();
    EXPECT_TRUE(mode & QFile::ReadOwner);
    EXPECT_FALSE(mode & (QFile::ReadGroup | QFile::ReadOther));
    QFile csv(window->lastCsv());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(csv.readAll());
    EXPECT_EQ(written.count(u'\n'), 2);
    EXPECT_TRUE(written.contains(u"佐藤 花子"_qs));

    // A period with no record is told, and no file written.
    line(u"FM_DATEFROM")->setText(u"2020/01/01"_qs);
    line(u"FM_DATETOXX")->setText(u"2020/01/31"_qs);
    messages.clear();
    press(Qt::Key_F3);
    EXPECT_EQ(list->MaxRows(), 0);
    press(Qt::Key_F9);
    EXPECT_EQ(messages.texts(), QStringList{u"出力対象データが存在しませんでした。"_qs});
}

TEST_F(RefusalWindowTest, LeavingTypedDataAsksFirst) {
    const struct {
        Qt::Key key;
        MsgResult answer;
        bool closes;
        int stored;
    } cases[] = {
        {Qt::Key_F12, MsgResult::Cancel, false, 0},
        {Qt::Key_Escape, MsgResult::No, true, 0},
        {Qt::Key_F12, MsgResult::Yes, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_KYOHI"_qs));
        open();
        typeValid();
        messages.clear();
        messages.answer(c.answer);
        press(c.key);
        EXPECT_EQ(messages.texts().value(0), kLeaveQuestion);
        EXPECT_EQ(!window->isVisible(), c.closes);
        EXPECT_EQ(stored().size(), c.stored);
    }
    // F2 with typed data asks too; No leaves the record unstored and starts anew.
    open();
    typeValid();
    messages.clear();
    messages.answer(MsgResult::No);
    press(Qt::Key_F2);
    EXPECT_EQ(messages.texts(), QStringList{kLeaveQuestion});
    EXPECT_TRUE(line(u"TX_NAMEXXXX")->text().isEmpty());
    EXPECT_FALSE(window->isEdited());
}

} // namespace
} // namespace kvx
