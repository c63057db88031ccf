// The postal dictionary searched by code and by address: prefixes, the 200-entry limit,
// typed wildcards taken literally, and the text of a list entry.
#include "postal/address_search.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;
using Outcome = AddressSearch::Outcome;

class AddressSearchTest : public ::testing::Test {
protected:
    AddressSearchTest() {
        db.exec(QStringLiteral("DELETE FROM T_POSTDIC"));
        for (const char16_t* row :
             {u"'1234567', '東京都', '千代田区', '丸の内'",
              u"'1234500', '東京都', '千代田区', '大手町'",
              u"'1235000', '東京都', '中央区', '銀座'", u"'9000001', '沖縄県', '那覇市', '泉崎'",
              u"'9100000', '京都府', '京都市　北区', '紫野'"})
            db.exec(QStringLiteral("INSERT INTO T_POSTDIC VALUES (") + QString::fromUtf16(row) +
                    u')');
    }
    // count codes 5550000.. of one prefecture.
    void addMany(int count) {
        for (int i = 0; i < count; ++i)
            db.exec(
                QStringLiteral("INSERT INTO T_POSTDIC VALUES ('%1', '北海道', '札幌市', '町%2')")
                    .arg(5550000 + i)
                    .arg(i));
    }
    static QStringList codes(const AddressSearch& search) {
        QStringList list;
        for (const AddressEntry& e : search.entries)
            list << e.postNo;
        return list;
    }

    test::TestDatabase db;
    test::ScriptedMessages messages;
};

TEST_F(AddressSearchTest, PostalCodeIsAPrefixWithHyphensIgnored) {
    const struct {
        const char16_t* key;
        Outcome outcome;
        QStringList codes;
    } cases[] = {
        {u"123-45", Outcome::Found, {u"1234500"_qs, u"1234567"_qs}},
        {u"123-4567", Outcome::Found, {u"1234567"_qs}},
        {u"1234567", Outcome::Found, {u"1234567"_qs}},
        {u"１２３－４５６７", Outcome::Found, {u"1234567"_qs}},
        {u"１２３ー４５", Outcome::Found, {u"1234500"_qs, u"1234567"_qs}},
        {u" 123 ", Outcome::Found, {u"1234500"_qs, u"1234567"_qs, u"1235000"_qs}},
        {u"8", Outcome::NotFound, {}},
        {u"1%", Outcome::NotFound, {}}, // a typed % is a character, not "anything"
        {u"12_4", Outcome::NotFound, {}},
        {u"1'2", Outcome::NotFound, {}},
    };
    for (const auto& c : cases) {
        const AddressSearch search = SearchByPostNo(QString::fromUtf16(c.key));
        EXPECT_EQ(search.outcome, c.outcome) << QString::fromUtf16(c.key).toStdString();
        EXPECT_EQ(codes(search), c.codes) << QString::fromUtf16(c.key).toStdString();
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(AddressSearchTest, TwoHundredEntriesAreListedAndOneMoreIsTooMany) {
    addMany(195); // with the five above: exactly 200
    AddressSearch all = SearchByPostNo(QString());
    EXPECT_EQ(all.outcome, Outcome::Found);
    EXPECT_EQ(all.entries.size(), 200);
    EXPECT_EQ(all.entries.first().postNo, u"1234500"_qs);
    EXPECT_EQ(SearchByAddress(u"北海道"_qs, QString()).entries.size(), 195);

    addMany(196);
    all = SearchByPostNo(QString());
    EXPECT_EQ(all.outcome, Outcome::TooMany);
    EXPECT_TRUE(all.entries.isEmpty());
    EXPECT_EQ(SearchByAddress(QString(), QString()).outcome, Outcome::TooMany);
}

TEST_F(AddressSearchTest, AddressIsAPrefixOfPrefectureAndOfTheRest) {
    const struct {
        const char16_t* adrs1;
        const char16_t* adrs2;
        Outcome outcome;
        QStringList codes;
    } cases[] = {
        {u"東京都", u"", Outcome::Found, {u"1234500"_qs, u"1234567"_qs, u"1235000"_qs}},
        {u"東京都", u"千代田区丸", Outcome::Found, {u"1234567"_qs}},
        {u"東京", u"中央区銀座", Outcome::Found, {u"1235000"_qs}},
        {u"京都府", u"京都市　北区紫", Outcome::Found, {u"9100000"_qs}},
        {u"東京都", u"那覇市", Outcome::NotFound, {}},
        {u"東京都", u"%", Outcome::NotFound, {}},
    };
    for (const auto& c : cases) {
        const AddressSearch search =
            SearchByAddress(QString::fromUtf16(c.adrs1), QString::fromUtf16(c.adrs2));
        EXPECT_EQ(search.outcome, c.outcome) << QString::fromUtf16(c.adrs2).toStdString();
        EXPECT_EQ(codes(search), c.codes) << QString::fromUtf16(c.adrs2).toStdString();
    }
}

TEST_F(AddressSearchTest, EntryTextHyphenatesTheCodeAndJoinsTheRest) {
    EXPECT_EQ(AddressEntryText({u"1234567"_qs, u"東京都"_qs, u"千代田区"_qs, u"丸の内"_qs}),
              u"123-4567　東京都　千代田区丸の内"_qs);
    EXPECT_EQ(HyphenatedPostNo(u"9100000"_qs), u"910-0000"_qs);
}

TEST_F(AddressSearchTest, AFailedQueryIsToldAndListsNothing) {
    db.exec(QStringLiteral("DROP TABLE T_POSTDIC"));
    EXPECT_EQ(SearchByPostNo(u"123"_qs).outcome, Outcome::Failed);
    EXPECT_EQ(messages.texts().size(), 1);
}

} // namespace
} // namespace kvx
