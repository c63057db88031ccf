// FR_RIYOMNTX: the inn's profile shown, checked and saved as the one row of T_KVX_HOTEL, its
// registration number in the one row of T_KVX_INVOICE beside the reduced rate.
#include "masters/inn_profile_window.h"
#include "meals/meal_settings.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace kvx {
namespace {

using test::press;

const QString kSaveQuestion = QStringLiteral("編集したデータを保存しますか。");
const QString kSaved = QStringLiteral("正常に保存しました。");
const char16_t* const kFields[] = {u"TX_USERNAME", u"TX_POSTNOXX", u"TX_USRADRS1", u"TX_USRADRS2",
                                   u"TX_USRTELNO", u"TX_USRFAXNO", u"TX_USREMAIL", u"TX_USRURLXX"};

class InnProfileWindowTest : public ::testing::Test {
protected:
    void open() {
        window = std::make_unique<InnProfileWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
    }
    QLineEdit* field(const char16_t* name) const {
        return window->findChild<QLineEdit*>(QString::fromUtf16(name));
    }
    void fill(const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i)
            field(kFields[i])->setText(texts[i]);
    }
    QStringList row() {
        return db.rows(QStringLiteral("SELECT NAME, POSTNO, ADRS1, ADRS2, TELNO, FAXNO, EMAIL, "
                                      "URL FROM T_KVX_HOTEL"));
    }
    QStringList invoice() {
        return db.rows(QStringLiteral("SELECT TOROKUNO, KEIGEN, CREDATE FROM T_KVX_INVOICE"));
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<InnProfileWindow> window;
    const QStringList valid = {QStringLiteral("旅館 山の湯"),
                               QStringLiteral("390-1520"),
                               QStringLiteral("長野県松本市安曇"),
                               QString(),
                               QStringLiteral("0263-00-0000"),
                               QStringLiteral("0263-00-0001"),
                               QString(),
                               QString()};
};

TEST_F(InnProfileWindowTest, ShowsItsFieldsAndTheStoredRow) {
    db.exec(QStringLiteral("INSERT INTO T_KVX_HOTEL VALUES ('旅館 山の湯', '390-1520', "
                           "'長野県松本市安曇', NULL, '0263-00-0000', '0263-00-0001', "
                           "'info@example.jp', NULL, '2024/01/05 09:00:00', "
                           "'2024/01/05 09:00:00')"));
    db.exec(QStringLiteral("INSERT INTO T_KVX_INVOICE VALUES ('T4500100012345', 8, "
                           "'2024/01/05 09:00:00', '2024/01/05 09:00:00')"));
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("利用者マスタ保守"));
    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(
        labels,
        QStringList(
            {QStringLiteral("貴館名"), QStringLiteral("郵便番号"), QStringLiteral("所在地１"),
             QStringLiteral("所在地２"), QStringLiteral("電話番号"), QStringLiteral("FAX番号"),
             QStringLiteral("EMAIL"), QStringLiteral("URL"), QStringLiteral("登録番号"),
             QStringLiteral("食事の既定（時刻・場所の指定がない宿泊の"
                            "調理場連絡表に印刷）"),
             QStringLiteral("夕食時刻"), QStringLiteral("朝食時刻"), QStringLiteral("食事場所")}));
    EXPECT_EQ(field(u"TX_TOROKUNO")->text(), QStringLiteral("T4500100012345"));
    QStringList texts;
    for (const char16_t* name : kFields)
        texts << field(name)->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("旅館 山の湯"), QStringLiteral("390-1520"),
                                  QStringLiteral("長野県松本市安曇"), QString(),
                                  QStringLiteral("0263-00-0000"), QStringLiteral("0263-00-0001"),
                                  QStringLiteral("info@example.jp"), QString()}));
    EXPECT_EQ(window->functionButton(4)->text(), QStringLiteral("保存(F5)"));
    EXPECT_EQ(window->functionButton(11)->text(), QStringLiteral("終了(F12)"));

    // Enter moves on through the first six fields.
    field(kFields[0])->setFocus();
    for (int i = 1; i < 6; ++i) {
        press(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), field(kFields[i]));
    }
}

TEST_F(InnProfileWindowTest, SavingTwiceLeavesOneRowStampedAtTheLastSave) {
    open();
    fill(valid);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    const QStringList first = db.rows(QStringLiteral("SELECT CREDATE FROM T_KVX_HOTEL"));
    field(kFields[0])->setText(QStringLiteral("旅館 川の湯"));
    QThread::msleep(1100); // the next save falls in another second
    press(Qt::Key_F5);
    // Empty texts are stored as empty texts.
    EXPECT_EQ(row(), QStringList({QStringLiteral("旅館 川の湯|390-1520|長野県松本市安曇||0263-00-"
                                                 "0000|0263-00-0001||")}));
    const QStringList stamps = db.rows(QStringLiteral("SELECT CREDATE, UPDDATE FROM T_KVX_HOTEL"));
    ASSERT_EQ(stamps.size(), 1);
    EXPECT_NE(stamps[0].section(u'|', 0, 0), first.value(0));
    EXPECT_EQ(stamps[0].section(u'|', 0, 0), stamps[0].section(u'|', 1, 1));
}

TEST_F(InnProfileWindowTest, KeepsTheKitchensDefaultTimesAndPlace) {
    open();
    const auto combo = [&] { return window->findChild<QComboBox*>(u"CB_BASYOXXX"_qs); };
    EXPECT_EQ(field(u"TX_YUSYOKUJ")->text(), u"18:00"_qs);
    EXPECT_EQ(field(u"TX_CHOSYOKU")->text(), u"07:30"_qs);
    EXPECT_EQ(combo()->currentText(), u"（指定なし）"_qs);
    fill(valid);
    // A time that is none stops the save before anything is written.
    field(u"TX_YUSYOKUJ")->setText(u"25:00"_qs);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList({kSaveQuestion, u"夕食時刻は hh:mm（例 18:30）で入力してください。"_qs}));
    EXPECT_TRUE(row().isEmpty());
    EXPECT_TRUE(db.rows(u"SELECT * FROM T_KVX_SYOKUJISET"_qs).isEmpty());
    messages.clear();
    field(u"TX_YUSYOKUJ")->setText(u"19:00"_qs);
    field(u"TX_CHOSYOKU")->setText(u"6:45"_qs);
    combo()->setCurrentIndex(combo()->findText(u"宴会場"_qs));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    const std::optional<MealDefaults> stored = LoadMealDefaults();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dinner, QTime(19, 0));
    EXPECT_EQ(stored->breakfast, QTime(6, 45));
    EXPECT_EQ(stored->place, 3);
    open();
    EXPECT_EQ(field(u"TX_CHOSYOKU")->text(), u"06:45"_qs);
    EXPECT_EQ(combo()->currentText(), u"宴会場"_qs);
}

TEST_F(InnProfileWindowTest, ChecksInOrderAndPutsTheFocusOnTheField) {
    const QString fullWidth25 = QString(25, QChar(u'館'));
    const struct {
        int field;
        QString text;
        QString message; // empty: accepted
    } cases[] = {
        {0, QString(), QStringLiteral("貴館名が未入力です。")},
        {0, QStringLiteral("  "), QStringLiteral("貴館名が未入力です。")},
        {0, fullWidth25, {}},
        {0, fullWidth25 + u'館',
         QStringLiteral("貴館名の入力可能な文字数（全角25文字以内）を超過してます。")},
        {0, QString(50, QChar(u'a')), {}},
        {1, QString(), QStringLiteral("郵便番号が未入力です。")},
        {2, QString(), QStringLiteral("所在地１が未入力です。")},
        {2, fullWidth25 + u'x',
         QStringLiteral("所在地１の入力可能な文字数（全角25文字以内）を超過してます。")},
        {3, fullWidth25 + u'x',
         QStringLiteral("所在地２の入力可能な文字数（全角25文字以内）を超過してます。")},
        {4, QString(), QStringLiteral("電話番号が未入力です。")},
        {5, QString(), QStringLiteral("FAX番号が未入力です。")},
    };
    open();
    for (const auto& t : cases) {
        fill(valid);
        field(kFields[t.field])->setText(t.text);
        window->functionButton(0)->setFocus();
        messages.clear();
        press(Qt::Key_F5);
        if (t.message.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
            EXPECT_EQ(row().value(0).section(u'|', t.field, t.field), t.text.trimmed());
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, t.message}))
            << t.text.toStdString();
        EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(QApplication::focusWidget(), field(kFields[t.field])) << t.text.toStdString();
    }
    // The first failure is the one told.
    fill(QStringList(8, QString()));
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("貴館名が未入力です。"));
}

TEST_F(InnProfileWindowTest, RegistrationNumberIsTAndThirteenDigitsOrNothing) {
    const QString refused = QStringLiteral("登録番号は「T」に続けて13桁の数字で入力してください。");
    const struct {
        QString typed;
        QString stored; // empty with a null message: stored as not registered
        QString message;
    } cases[] = {
        {QStringLiteral("T4500100012345"), QStringLiteral("T4500100012345"), {}},
        {QString(), QString(), {}},
        {QStringLiteral("  "), QString(), {}},
        // As typed with the input method on or without the shift key.
        {QStringLiteral(" ｔ４５００１０００１２３４５ "), QStringLiteral("T4500100012345"), {}},
        {QStringLiteral("T450010001234"), {}, refused},   // 12 digits
        {QStringLiteral("T45001000123456"), {}, refused}, // 14 digits
        {QStringLiteral("4500100012345"), {}, refused},   // no T
        {QStringLiteral("45001000123456"), {}, refused},  // no T, 14 digits
        {QStringLiteral("T45001000123A5"), {}, refused},
        {QStringLiteral("X4500100012345"), {}, refused},
        {QStringLiteral("T 4500100012345"), {}, refused},
        {QStringLiteral("T-4500-1000-1234-5"), {}, refused},
    };
    // The rate stored by the environment window stays as it is.
    db.exec(QStringLiteral("INSERT INTO T_KVX_INVOICE VALUES ('T9999999999999', 6.5, "
                           "'2024/01/05 09:00:00', '2024/01/05 09:00:00')"));
    open();
    for (const auto& t : cases) {
        fill(valid);
        field(u"TX_TOROKUNO")->setText(t.typed);
        const QStringList hotelBefore = row();
        const QStringList invoiceBefore = invoice();
        messages.clear();
        press(Qt::Key_F5);
        if (t.message.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}))
                << t.typed.toStdString();
            EXPECT_EQ(invoice(),
                      QStringList({t.stored + QStringLiteral("|6.5|2024/01/05 09:00:00")}))
                << t.typed.toStdString();
            EXPECT_EQ(field(u"TX_TOROKUNO")->text(), t.stored); // shown as stored
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, t.message}))
            << t.typed.toStdString();
        EXPECT_EQ(messages.shown().last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(QApplication::focusWidget(), field(u"TX_TOROKUNO")) << t.typed.toStdString();
        EXPECT_EQ(row(), hotelBefore) << t.typed.toStdString();
        EXPECT_EQ(invoice(), invoiceBefore) << t.typed.toStdString();
    }
}

TEST_F(InnProfileWindowTest, AFailingCheckDigitIsAskedAboutAndNoStoresNothing) {
    const QString asked = QStringLiteral("登録番号のチェックデジットが一致しません。通知書の登録"
                                         "番号と照合してください。\nこのまま保存しますか。");
    const QString stored = QStringLiteral("旧|1|2||3|4||");
    const struct {
        QString typed;
        std::optional<MsgResult> answer; // nullopt: not asked
        QString storedNumber;            // empty: nothing stored
    } cases[] = {
        {QStringLiteral("T4500100012346"), MsgResult::No, {}},
        {QStringLiteral(" ｔ４５００１０００１２３４６ "), MsgResult::No, {}}, // checked as printed
        {QStringLiteral("T4500100012346"), MsgResult::Yes, QStringLiteral("T4500100012346")},
        {QStringLiteral("T3500100012346"), std::nullopt, QStringLiteral("T3500100012346")},
        {QStringLiteral("T7000012050002"), std::nullopt, QStringLiteral("T7000012050002")},
    };
    for (const auto& t : cases) {
        db.exec(QStringLiteral("DELETE FROM T_KVX_HOTEL"));
        db.exec(QStringLiteral("DELETE FROM T_KVX_INVOICE"));
        db.exec(QStringLiteral("INSERT INTO T_KVX_HOTEL VALUES ('旧', '1', '2', '', '3', '4', "
                               "'', '', '2024/01/05 09:00:00', '2024/01/05 09:00:00')"));
        db.exec(QStringLiteral("INSERT INTO T_KVX_INVOICE VALUES ('T9999999999999', 6.5, "
                               "'2024/01/05 09:00:00', '2024/01/05 09:00:00')"));
        open();
        fill(valid);
        field(u"TX_TOROKUNO")->setText(t.typed);
        window->functionButton(0)->setFocus();
        messages.clear();
        messages.answer(MsgResult::Ok);
        if (t.answer)
            messages.answer(*t.answer);
        press(Qt::Key_F5);
        const std::string context = t.typed.toStdString();
        if (!t.answer) {
            EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved})) << context;
        } else {
            ASSERT_GE(messages.shown().size(), 2) << context;
            const MessageRequest& question = messages.shown().at(1);
            EXPECT_EQ(question.text, asked) << context;
            EXPECT_EQ(question.buttons, MsgButtons::YesNo) << context;
            EXPECT_EQ(question.defaultButton, 1) << context; // Enter answers No
            EXPECT_EQ(question.icon, MsgIcon::Exclamation) << context;
        }
        if (t.storedNumber.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, asked})) << context;
            EXPECT_EQ(QApplication::focusWidget(), field(u"TX_TOROKUNO")) << context;
            EXPECT_EQ(row(), QStringList({stored})) << context;
            EXPECT_EQ(invoice(),
                      QStringList({QStringLiteral("T9999999999999|6.5|2024/01/05 09:00:00")}))
                << context;
            EXPECT_EQ(field(u"TX_TOROKUNO")->text(), t.typed) << context; // left to correct
            continue;
        }
        if (t.answer) {
            EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, asked, kSaved})) << context;
        }
        EXPECT_EQ(row().value(0).section(u'|', 0, 0), valid[0]) << context;
        EXPECT_EQ(invoice(),
                  QStringList({t.storedNumber + QStringLiteral("|6.5|2024/01/05 09:00:00")}))
            << context;
    }
}

TEST_F(InnProfileWindowTest, TheFirstSaveCreatesTheInvoiceRowWithTheDefaultRate) {
    open();
    fill(valid);
    field(u"TX_TOROKUNO")->setText(QStringLiteral("T4500100012345"));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList({kSaveQuestion, kSaved}));
    // No rate stored yet: readers take the default.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT TOROKUNO, KEIGEN FROM T_KVX_INVOICE")),
              QStringList({QStringLiteral("T4500100012345|NULL")}));
    open();
    EXPECT_EQ(field(u"TX_TOROKUNO")->text(), QStringLiteral("T4500100012345"));
}

TEST_F(InnProfileWindowTest, AFailedNumberWriteKeepsTheProfileAsStored) {
    db.exec(QStringLiteral("INSERT INTO T_KVX_HOTEL VALUES ('旧', '1', '2', '', '3', '4', '', "
                           "'', '2024/01/05 09:00:00', '2024/01/05 09:00:00')"));
    db.exec(QStringLiteral("CREATE TRIGGER ro BEFORE INSERT ON T_KVX_INVOICE "
                           "BEGIN SELECT RAISE(ABORT, 'read only'); END"));
    open();
    fill(valid);
    field(u"TX_TOROKUNO")->setText(QStringLiteral("T4500100012345"));
    press(Qt::Key_F5);
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("read only")));
    EXPECT_EQ(row(), QStringList({QStringLiteral("旧|1|2||3|4||")}));
    EXPECT_TRUE(invoice().isEmpty());
}

TEST_F(InnProfileWindowTest, AFailedSaveKeepsTheStoredRow) {
    db.exec(QStringLiteral("INSERT INTO T_KVX_HOTEL VALUES ('旧', '1', '2', '', '3', '4', '', "
                           "'', '2024/01/05 09:00:00', '2024/01/05 09:00:00')"));
    db.exec(QStringLiteral("ALTER TABLE T_KVX_HOTEL ADD COLUMN EXTRA LONG"));
    open();
    fill(valid);
    press(Qt::Key_F5);
    EXPECT_FALSE(messages.texts().contains(kSaved));
    EXPECT_EQ(row(), QStringList({QStringLiteral("旧|1|2||3|4||")}));
}

TEST_F(InnProfileWindowTest, F12ClosesWithoutAsking) {
    open();
    fill(valid);
    press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(row().isEmpty());
}

} // namespace
} // namespace kvx
