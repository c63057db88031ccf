// FR_ADRSSELX: what it lists for a code or an address, and what it hands back.
#include "postal/address_lookup_window.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

class AddressLookup : public ::testing::Test {
protected:
    AddressLookup() {
        db.exec(u"DELETE FROM T_POSTDIC"_qs);
        for (const char16_t* row : {u"'1234567', '東京都', '千代田区', '丸の内'",
                                    u"'1234500', '東京都', '千代田区', '大手町'",
                                    u"'1235000', '東京都', '中央区', '銀座'",
                                    u"'9100000', '京都府', '京都市　北区', '紫野'"})
            db.exec(u"INSERT INTO T_POSTDIC VALUES ("_qs + QString::fromUtf16(row) + u')');
    }
    void open(int mode, const QString& key, const QString& adrs1 = {}, const QString& adrs2 = {}) {
        const AddressQuery query{mode == 1 ? AddressQuery::By::PostNo : AddressQuery::By::Address,
                                 key, adrs1, adrs2};
        window = std::make_unique<AddressLookupWindow>(query);
        window->show();
        list = window->findChild<QListWidget*>(u"LS_ADRSLIST"_qs);
    }
    QPushButton* button(const char* name) {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // The chosen entry as the guest window takes it: code, prefecture, the rest.
    QStringList chosen() const {
        const std::optional<AddressEntry>& entry = window->chosen();
        if (!entry)
            return {};
        return {HyphenatedPostNo(entry->postNo), entry->adrs1, AddressRest(*entry)};
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    std::unique_ptr<AddressLookupWindow> window;
    QListWidget* list = nullptr;
};

TEST_F(AddressLookup, CodeSearchListsEntriesAndHandsBackTheChosenOne) {
    open(1, u"123-45"_qs);
    EXPECT_EQ(window->windowTitle(), u"住所選択"_qs);
    EXPECT_EQ(entries(), QStringList({u"123-4500　東京都　千代田区大手町"_qs,
                                      u"123-4567　東京都　千代田区丸の内"_qs}));
    EXPECT_TRUE(window->findChild<QLineEdit*>(u"TX_USRADRS1"_qs)->isHidden());
    EXPECT_TRUE(button("BT_RESRCHXX")->isHidden());
    list->setCurrentRow(1);
    button("BT_SELECTXX")->click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(chosen(), QStringList({u"123-4567"_qs, u"東京都"_qs, u"千代田区丸の内"_qs}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(AddressLookup, EnterOnAnEntryChoosesIt) {
    open(1, u"1234567"_qs);
    ASSERT_EQ(list->count(), 1);
    ASSERT_TRUE(test::waitForActive(*window));
    list->setFocus();
    test::press(Qt::Key_Return);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(chosen().value(0), u"123-4567"_qs);
}

TEST_F(AddressLookup, AnAddressHoldingAFullWidthSpaceComesBackWhole) {
    open(2, QString(), u"京都府"_qs, QString());
    EXPECT_EQ(entries(), QStringList{u"910-0000　京都府　京都市　北区紫野"_qs});
    button("BT_SELECTXX")->click();
    EXPECT_EQ(chosen(), QStringList({u"910-0000"_qs, u"京都府"_qs, u"京都市　北区紫野"_qs}));
}

TEST_F(AddressLookup, ResearchReplacesTheList) {
    open(2, QString(), u"東京都"_qs, QString());
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(window->findChild<QLineEdit*>(u"TX_USRADRS1"_qs)->text(), u"東京都"_qs);
    window->findChild<QLineEdit*>(u"TX_USRADRS2"_qs)->setText(u"中央区"_qs);
    button("BT_RESRCHXX")->click();
    EXPECT_EQ(entries(), QStringList{u"123-5000　東京都　中央区銀座"_qs});
    button("BT_SELECTXX")->click();
    EXPECT_EQ(chosen(), QStringList({u"123-5000"_qs, u"東京都"_qs, u"中央区銀座"_qs}));
}

TEST_F(AddressLookup, NothingOrTooMuchFoundDisablesTheChoice) {
    open(1, u"8"_qs);
    EXPECT_EQ(messages.texts(),
              QStringList{u"指定の郵便番号に対する住所が見つかりませんでした。"_qs});
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(button("BT_SELECTXX")->isEnabled());

    for (int i = 0; i < 197; ++i)
        db.exec(QStringLiteral("INSERT INTO T_POSTDIC VALUES ('%1', '北海道', '札幌市', '')")
                    .arg(5550000 + i));
    messages.clear();
    open(1, QString());
    EXPECT_EQ(messages.texts(),
              QStringList{u"郵便番号での検索結果が200件を超えました。郵便番号指定の"
                          "ケタ数を増やして再実行してください。"_qs});
    EXPECT_FALSE(button("BT_SELECTXX")->isEnabled());
    EXPECT_EQ(list->count(), 0);

    messages.clear();
    open(2, QString(), u"東京都"_qs, u"那覇"_qs);
    EXPECT_EQ(messages.texts(),
              QStringList{u"指定の住所に対する郵便番号が見つかりませんでした。"_qs});
    window->findChild<QLineEdit*>(u"TX_USRADRS1"_qs)->clear();
    window->findChild<QLineEdit*>(u"TX_USRADRS2"_qs)->clear();
    messages.clear();
    button("BT_RESRCHXX")->click();
    EXPECT_EQ(messages.texts(), QStringList{u"住所での検索結果が200件を超えました。住所指定を詳細に"
                                            "してから再実行してください。"_qs});
    window->findChild<QLineEdit*>(u"TX_USRADRS1"_qs)->setText(u"東京都"_qs);
    button("BT_RESRCHXX")->click();
    EXPECT_TRUE(button("BT_SELECTXX")->isEnabled())
        << "a search that finds entries allows a choice";
    EXPECT_EQ(list->count(), 3);
}

TEST_F(AddressLookup, ChoosingNothingIsTold) {
    open(1, u"123"_qs);
    list->clearSelection();
    button("BT_SELECTXX")->click();
    EXPECT_EQ(messages.texts(), QStringList{u"データが未選択です。"_qs});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(chosen(), QStringList());
}

TEST_F(AddressLookup, CancelOrTheFrameChooseNothing) {
    open(2, u"100"_qs, u"東京都"_qs, u"千代田区"_qs);
    window->close();
    EXPECT_EQ(chosen(), QStringList());
    open(2, u"100"_qs, u"東京都"_qs, u"千代田区"_qs);
    button("BT_CANCELXX")->click();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(chosen(), QStringList());
}

} // namespace
} // namespace kvx
