// Allergies and a child's meal entered per person from the 宿泊者名簿 window by keys (F9): kept
// on the person's register line, shown beside the name, printed on that person in the
// kitchen's sheet of the day; an entry follows its person when the lines are renumbered and
// asks to be checked when its line is typed over with another name; Esc stores nothing.
#include "../core/register_fixture.h"
#include "meals/item_meals.h"
#include "meals/kitchen_sheet.h"
#include "register/person_allergies.h"
#include "register/register_rows.h"
#include "register/register_window.h"
#include "support/key_input.h"
#include "support/modal_script.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::press;
using test::typeText;

// Codes of the labelling list, in the order Tab walks the dialog's boxes from えび (1).
constexpr int kShrimp = 1, kBuckwheat = 5, kEgg = 6, kMilk = 7;
constexpr int kAllergens = 28;

class AllergyEntry : public ::testing::Test, public test::RegisterFixture {
protected:
    void SetUp() override {
        // 山田 (line 1), 山田花子 (2) and SMITH (3) in 萩の間 for two nights of 1泊2食.
        stay = saveStay(today, today.addDays(2), u"000001"_qs);
        addCompanions(stay);
        ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_MEISAI (ID, CKIDATE, CKODATE, KBN, LNO, KAMOKU, "
                            "TANKA, SURYO, RYOSYUNO) VALUES ('000001', "_qs +
                            today.toString(u"#yyyy/MM/dd#"_qs) + u", "_qs +
                            today.addDays(2).toString(u"#yyyy/MM/dd#"_qs) +
                            u", '1', 1, '000001', 15000, 6, 1)"_qs));
        ASSERT_EQ(SaveItemMeals(u"1"_qs, u"000001"_qs, {1, 1, 0, false}), u""_qs);
    }
    ~AllergyEntry() override {
        if (window)
            window->hide();
    }
    void open() {
        window = std::make_unique<RegisterWindow>(stay);
        ASSERT_TRUE(test::waitForActive(*window));
    }
    // F9 on the person chosen; `keys` are pressed in the dialog; its result, -1 when none opened.
    int enterAllergy(const std::function<void()>& keys) {
        int result = -1;
        {
            test::ModalScript script([&](QDialog& dialog) {
                EXPECT_EQ(dialog.objectName(), u"FR_ARERUGIX"_qs);
                EXPECT_EQ(dialog.windowTitle(), u"アレルギー・お子様食"_qs);
                EXPECT_TRUE(test::waitForActive(dialog));
                keys();
                result = dialog.result();
                return result;
            });
            press(Qt::Key_F9);
        }
        EXPECT_TRUE(test::waitForActive(*window));
        return result;
    }
    // Tab from えび to the box of `code`, then Space.
    static void tick(int code) {
        for (int i = 1; i < code; ++i)
            press(Qt::Key_Tab);
        press(Qt::Key_Space);
    }
    // Through the rest of the boxes from the one of `code` to その他.
    static void toOtherText(int fromCode) {
        for (int i = fromCode; i <= kAllergens; ++i)
            press(Qt::Key_Tab);
    }
    void choose(int index) {
        auto* list = window->findChild<QListWidget*>(u"LS_MEIBOXXX"_qs);
        list->setFocus();
        while (list->currentRow() < index)
            press(Qt::Key_Down);
        while (list->currentRow() > index)
            press(Qt::Key_Up);
    }
    QStringList listed() {
        auto* list = window->findChild<QListWidget*>(u"LS_MEIBOXXX"_qs);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // The persons the kitchen's sheet of the day emphasises (name and what it says).
    QStringList kitchenPersons() {
        const std::optional<KitchenSheet> sheet = loadKitchenSheet(today);
        EXPECT_TRUE(sheet);
        QStringList persons;
        for (const SheetRow& row : sheet ? kitchenSheetRows(*sheet) : QList<SheetRow>()) {
            if (row.kind == SheetRow::Kind::Emphasis)
                persons << row.cells.join(u'|');
        }
        return persons;
    }
    QStringList storedEntries() {
        return db.rows(
            u"SELECT LNO, CODES, SONOTA, KODOMO, NAME FROM T_KVX_ARERUGI ORDER BY LNO"_qs);
    }
    // Both persons' entries as the first test makes them.
    void enterTwo() {
        choose(0);
        ASSERT_EQ(enterAllergy([] {
                      tick(kEgg);
                      press(Qt::Key_Tab);
                      press(Qt::Key_Space); // 乳
                      press(Qt::Key_Return);
                  }),
                  QDialog::Accepted);
        choose(2);
        ASSERT_EQ(enterAllergy([] {
                      tick(kShrimp);
                      toOtherText(kShrimp);
                      typeText(u"甲殻類全般"_qs);
                      press(Qt::Key_Tab);
                      press(Qt::Key_Space); // お子様食
                      press(Qt::Key_Return);
                  }),
                  QDialog::Accepted);
    }

    QDate today = QDate::currentDate();
    StayKey stay;
    std::unique_ptr<RegisterWindow> window;
};

TEST_F(AllergyEntry, TwoPersonsEntriesAreKeptShownAndPrintedOnTheirPersons) {
    open();
    EXPECT_EQ(window->functionButton(RegisterWindow::kAllergyKey)->text(), u"アレルギー(F9)"_qs);
    enterTwo();
    EXPECT_EQ(storedEntries(),
              (QStringList{u"1|6,7||0|山田　太郎"_qs, u"3|1|甲殻類全般|1|SMITH　JOHN"_qs}));
    EXPECT_EQ(listed(), (QStringList{u"1. 山田　太郎　アレルギー：卵・乳"_qs, u"2. 山田　花子"_qs,
                                     u"3. SMITH　JOHN　アレルギー：えび・その他　お子様食"_qs}));
    EXPECT_EQ(kitchenPersons(),
              (QStringList{u"|萩の間|　山田　太郎様|||||アレルギー：卵・乳|"_qs,
                           u"|萩の間|　SMITH　JOHN様|||||アレルギー：えび／その他：甲殻類全般　"
                           "お子様食|"_qs}));

    // Opened again, the dialog shows what is stored; unticking all and Enter removes it.
    choose(0);
    EXPECT_EQ(enterAllergy([] {
                  tick(kEgg); // 卵 off again
                  press(Qt::Key_Tab);
                  press(Qt::Key_Space); // 乳 off
                  press(Qt::Key_Return);
              }),
              QDialog::Accepted);
    EXPECT_EQ(storedEntries(), QStringList{u"3|1|甲殻類全般|1|SMITH　JOHN"_qs});
    EXPECT_EQ(listed().first(), u"1. 山田　太郎"_qs);
}

// Esc, and Enter on キャンセル, close the dialog without storing what was ticked.
TEST_F(AllergyEntry, EscAndCancelStoreNothing) {
    open();
    enterTwo();
    const QStringList before = storedEntries();
    for (const bool onCancel : {false, true}) {
        choose(0);
        EXPECT_EQ(enterAllergy([onCancel] {
                      tick(kBuckwheat);
                      if (onCancel) {
                          toOtherText(kBuckwheat);
                          for (int i = 0; i < 3; ++i) // お子様食, OK, キャンセル
                              press(Qt::Key_Tab);
                          press(Qt::Key_Return);
                      } else {
                          press(Qt::Key_Escape);
                      }
                  }),
                  QDialog::Rejected)
            << (onCancel ? "キャンセル" : "Esc");
        EXPECT_EQ(storedEntries(), before);
    }
}

// A person added and not yet saved: F9 asks to save the register first; Cancel opens
// nothing, OK saves and enters the new line's entry.
TEST_F(AllergyEntry, AnUnsavedLineIsSavedFirst) {
    open();
    press(Qt::Key_F1);
    typeText(u"山田"_qs);
    press(Qt::Key_Return);
    typeText(u"一郎"_qs);
    messages.answer(MsgResult::Cancel);
    EXPECT_EQ(enterAllergy([] { ADD_FAILURE() << "no entry before the save"; }), -1);
    EXPECT_EQ(messages.texts(),
              QStringList{u"アレルギー・お子様食の入力の前に宿泊者名簿を保存します。"
                          "よろしいですか？"_qs});
    EXPECT_TRUE(window->isEdited());
    EXPECT_EQ(LoadRegister(stay).value().size(), 3);

    messages.answer(MsgResult::Ok);
    messages.answer(MsgResult::No); // the new line lacks an address: saved as it is
    EXPECT_EQ(enterAllergy([] {
                  tick(kMilk);
                  press(Qt::Key_Return);
              }),
              QDialog::Accepted);
    EXPECT_FALSE(window->isEdited());
    EXPECT_EQ(storedEntries(), QStringList{u"4|7||0|山田　一郎"_qs});
}

// Lines renumbered by a save keep each entry on its person: 山田花子 removed, SMITH becomes
// line 2 and his entry with him; a line typed over with another name prints to be checked
// until its entry is confirmed again.
TEST_F(AllergyEntry, EntriesFollowTheirPersonsWhenTheRegisterChanges) {
    open();
    choose(1);
    ASSERT_EQ(enterAllergy([] {
                  tick(kBuckwheat);
                  press(Qt::Key_Return);
              }),
              QDialog::Accepted);
    enterTwo();
    choose(1);
    messages.answer(MsgResult::Ok);
    press(Qt::Key_F4);
    messages.answer(MsgResult::No); // two lines for three persons: saved as they are
    press(Qt::Key_F5);
    EXPECT_EQ(storedEntries(),
              (QStringList{u"1|6,7||0|山田　太郎"_qs, u"2|1|甲殻類全般|1|SMITH　JOHN"_qs}))
        << "花子's entry went with her";
    EXPECT_EQ(kitchenPersons(),
              (QStringList{u"|萩の間|　山田　太郎様|||||アレルギー：卵・乳|"_qs,
                           u"|萩の間|　SMITH　JOHN様|||||アレルギー：えび／その他：甲殻類全般　"
                           "お子様食|"_qs}));

    // Line 2 typed over with someone else: the entry stays SMITH's, to be checked.
    choose(1);
    auto* surname = window->findChild<QLineEdit*>(u"TX_SIMEI1XX"_qs);
    auto* given = window->findChild<QLineEdit*>(u"TX_SIMEI2XX"_qs);
    surname->setFocus();
    surname->selectAll();
    typeText(u"佐藤"_qs);
    given->setFocus();
    given->selectAll();
    typeText(u"次郎"_qs);
    EXPECT_EQ(listed().at(1), u"2. 佐藤　次郎　要確認　アレルギー：えび・その他　お子様食"_qs);
    messages.answer(MsgResult::No);
    press(Qt::Key_F5);
    EXPECT_EQ(kitchenPersons().at(1),
              u"|萩の間|　SMITH　JOHN様|||||要確認（名簿の変更後）　アレルギー：えび／その他："
              "甲殻類全般　お子様食|"_qs);
    choose(1);
    ASSERT_EQ(enterAllergy([] { press(Qt::Key_Return); }), QDialog::Accepted);
    EXPECT_EQ(kitchenPersons().at(1),
              u"|萩の間|　佐藤　次郎様|||||アレルギー：えび／その他：甲殻類全般　お子様食|"_qs)
        << "confirmed for the name the line holds";
}

// The save itself, lines put in another order: the entries swap lines with their persons,
// none meeting another's line number on the way (the server checks its key at once).
class AllergyReorder : public ::testing::TestWithParam<test::DatabaseHost>,
                       public test::RegisterFixture {
protected:
    AllergyReorder() : RegisterFixture(GetParam()) {}
};

TEST_P(AllergyReorder, ASaveInAnotherOrderMovesEachEntryWithItsPerson) {
    const StayKey stay = saveStay(QDate::currentDate(), QDate::currentDate().addDays(1));
    addCompanions(stay);
    ASSERT_EQ(SavePersonAllergy(stay, {2, {kEgg}, {}, false, {}}), u""_qs);
    ASSERT_EQ(SavePersonAllergy(stay, {3, {kMilk}, {}, true, {}}), u""_qs);
    const QList<RegisterPerson> persons = LoadRegister(stay).value();
    ASSERT_TRUE(SaveRegister(stay, {persons[0], persons[2], persons[1]}));
    EXPECT_EQ(db.rows(u"SELECT LNO, CODES, KODOMO, NAME FROM T_KVX_ARERUGI ORDER BY LNO"_qs),
              (QStringList{u"2|7|1|SMITH　JOHN"_qs, u"3|6|0|山田　花子"_qs}));
}

INSTANTIATE_TEST_SUITE_P(FileAndServer, AllergyReorder,
                         ::testing::Values(test::DatabaseHost::File, test::DatabaseHost::Server));

} // namespace
} // namespace kvx
