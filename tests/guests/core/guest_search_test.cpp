// The guest search: prefixes of surname, kana and telephone number, typed texts matched
// character for character, and the last stay of each guest.
#include "guests/guest_fixture.h"
#include "guests/guest_search.h"
#include "guests/kana_forms.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

// Checks SearchGuests against guests written straight into a test database: the fixture adds nine
// guests, and each test adds what else it needs through addGuest and addStay. Tests then compare
// sorted ids from the ids helper, or the fields of the rows SearchGuests returns. KanaForms is
// checked on its own, next to the kana tests that find a reading stored in any of its three forms.
// ScriptedMessages records any message box raised, so the tests can check that a search showed
// none.
class GuestSearchTest : public ::testing::Test {
protected:
    GuestSearchTest() {
        // The nine guests hold the cases the prefix tests need: 50%割 and 500円 differ only after a
        // percent sign, telephones 050-1 and 0501 only at a hyphen, a_b and axb only at an
        // underscore, 空白 has a leading space, and 中山 holds 山 after its first character.
        const struct {
            const char16_t *id, *name1, *name2, *kana, *tel;
        } guests[] = {
            {u"000001", u"山田", u"太郎", u"ヤマダタロウ", u"03-1111-2222"},
            {u"000002", u"山本", u"花子", u"ヤマモトハナコ", u"06-3333-4444"},
            {u"000003", u"O'Brien", u"Pat", u"オブライエン", u"03-5555-6666"},
            {u"000004", u"50%割", u"", u"ゴジュウ", u"050-1"},
            {u"000005", u"500円", u"", u"ゴヒャク", u"0501"},
            {u"000006", u" 空白", u"", u"クウハク", u""},
            {u"000007", u"a_b", u"", u"エービー", u""},
            {u"000008", u"axb", u"", u"エーエックス", u""},
            {u"000009", u"中山", u"", u"ナカヤマ", u"03-9"},
        };
        for (const auto& g : guests)
            test::addGuest(db, QString::fromUtf16(g.id), QString::fromUtf16(g.name1),
                           QString::fromUtf16(g.name2), QString::fromUtf16(g.kana),
                           QString::fromUtf16(g.tel));
    }
    // The ids are sorted, so the order SearchGuests returns rows in does not matter. A failed
    // search (an empty optional) fails the test with the name and then gives an empty list.
    QStringList ids(const QString& name, const QString& kana = {}, const QString& tel = {}) {
        const std::optional<QList<GuestSearchRow>> rows = SearchGuests(name, kana, tel);
        EXPECT_TRUE(rows) << name.toStdString();
        QStringList list;
        for (const GuestSearchRow& row : rows.value_or(QList<GuestSearchRow>{}))
            list << row.id;
        list.sort();
        return list;
    }
    test::TestDatabase db;
    test::ScriptedMessages messages;
};

TEST_F(GuestSearchTest, PrefixesOfEachFieldAndTogether) {
    // Conditions are combined with AND: 山 with 03 leaves only 000001, and adding ヤマモト leaves
    // nothing. Each text is a prefix matched character for character: 山 does not find 中山, % and _
    // match only themselves (50% skips 500円, a_ skips axb), 050- skips 0501, and a leading space
    // counts.
    const struct {
        const char16_t *name, *kana, *tel;
        QStringList ids;
    } cases[] = {
        {u"山", u"", u"", {u"000001"_qs, u"000002"_qs}},
        {u"", u"ヤマモ", u"", {u"000002"_qs}},
        {u"", u"", u"03", {u"000001"_qs, u"000003"_qs, u"000009"_qs}},
        {u"山", u"", u"03", {u"000001"_qs}},
        {u"山", u"ヤマモト", u"03", {}},
        {u"o'b", u"", u"", {u"000003"_qs}}, // letters without regard to case
        {u"50%", u"", u"", {u"000004"_qs}},
        {u"", u"", u"050-", {u"000004"_qs}},
        {u"a_", u"", u"", {u"000007"_qs}},
        {u" ", u"", u"", {u"000006"_qs}},
        {u"空白", u"", u"", {}},
        {u"'", u"", u"", {}},
        {u"x' OR '1'='1", u"", u"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ids(QString::fromUtf16(c.name), QString::fromUtf16(c.kana), QString::fromUtf16(c.tel)),
            c.ids)
            << QString::fromUtf16(c.name).toStdString() << "/"
            << QString::fromUtf16(c.tel).toStdString();
    EXPECT_EQ(ids(QString()).size(), 9) << "no condition lists every guest";
    // None of the cases above raised a message box, not even the quoted texts.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    // After the quoted texts were searched, the database still answers and the user table still
    // holds its nine rows.
    db.exec(u"SELECT 1"_qs);
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_USER"_qs), QStringList{u"9"_qs});
}

// KanaForms gives katakana, hiragana and half-width katakana in that order, whichever form was
// typed. Text with no kana comes back alone, and empty input gives a one-element list holding a
// null string.
TEST(KanaFormsTest, EachReadingInItsThreeStoredForms) {
    const struct {
        const char16_t* typed;
        QStringList forms;
    } cases[] = {
        {u"ミヤ", {u"ミヤ"_qs, u"みや"_qs, u"ﾐﾔ"_qs}},
        {u"みや", {u"ミヤ"_qs, u"みや"_qs, u"ﾐﾔ"_qs}},
        {u"ﾐﾔ", {u"ミヤ"_qs, u"みや"_qs, u"ﾐﾔ"_qs}},
        // Sound marks join and part again; the long-vowel mark and small kana too.
        {u"ｶﾞｯﾎﾟｰ", {u"ガッポー"_qs, u"がっぽー"_qs, u"ｶﾞｯﾎﾟｰ"_qs}},
        {u"ヴァ", {u"ヴァ"_qs, u"ゔぁ"_qs, u"ｳﾞｧ"_qs}},
        {u"ABC1", {u"ABC1"_qs}},
        {u"", {QString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KanaForms(QString::fromUtf16(c.typed)), c.forms)
            << QString::fromUtf16(c.typed).toStdString();
}

TEST_F(GuestSearchTest, AReadingIsFoundWhateverKanaAndWidthItIsStoredIn) {
    // The three readings are stored half-width, in hiragana and in katakana; each typed form below
    // must find all three.
    test::addGuest(db, u"000010"_qs, u"宮田"_qs, QString(), u"ﾐﾔﾀ"_qs, QString());
    test::addGuest(db, u"000011"_qs, u"宮本"_qs, QString(), u"みやもと"_qs, QString());
    test::addGuest(db, u"000012"_qs, u"宮城"_qs, QString(), u"ミヤギ"_qs, QString());
    for (const char16_t* typed : {u"ミヤ", u"みや", u"ﾐﾔ"})
        EXPECT_EQ(ids({}, QString::fromUtf16(typed)),
                  QStringList({u"000010"_qs, u"000011"_qs, u"000012"_qs}))
            << QString::fromUtf16(typed).toStdString();
    // The half-width ｷﾞ is two characters but matches the single ギ, so ﾐﾔﾀ (000010) is not found.
    EXPECT_EQ(ids({}, u"ﾐﾔｷﾞ"_qs), QStringList{u"000012"_qs});
    EXPECT_EQ(ids(u"宮"_qs, u"みやも"_qs), QStringList{u"000011"_qs});
}

TEST_F(GuestSearchTest, RowsShowTheNameJoinedAndTheLastStay) {
    test::addStay(db, u"000001"_qs, u"2023/05/01"_qs, u"2023/05/02"_qs);
    test::addStay(db, u"000001"_qs, u"2024/02/10"_qs, u"2024/02/12"_qs);
    // 000001 has two stays; lastUse must be the later check-in, 2024/02/10.
    const std::optional<QList<GuestSearchRow>> rows = SearchGuests(u"山"_qs, {}, {});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    for (const GuestSearchRow& row : *rows) {
        if (row.id == u"000001") {
            EXPECT_EQ(row.name, u"山田太郎"_qs);
            EXPECT_EQ(row.postNo, u"100-0005"_qs);
            EXPECT_EQ(row.adrs1, u"東京都"_qs);
            EXPECT_EQ(row.adrs2, u"千代田区丸の内"_qs);
            EXPECT_EQ(row.telNo, u"03-1111-2222"_qs);
            EXPECT_EQ(row.lastUse, u"2024/02/10"_qs);
        } else {
            // 山本 (000002) has no stay, which shows as dashes in place of a date.
            EXPECT_EQ(row.lastUse, u"----/--/--"_qs);
        }
    }
}

TEST_F(GuestSearchTest, EmptyRegisterListsNothing) {
    // Empties the table so that an empty but present result can be told apart from a failed
    // search.
    db.exec(u"DELETE FROM T_KVX_USER"_qs);
    const std::optional<QList<GuestSearchRow>> rows = SearchGuests({}, {}, {});
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->isEmpty());
}

} // namespace
} // namespace kvx
