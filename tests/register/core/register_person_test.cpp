// What a register line must hold: name, address and contact for everyone, nationality,
// passport number and a copy for a foreign guest without an address in Japan.
#include "register/countries.h"
#include "register/register_person.h"

#include <functional>
#include <gtest/gtest.h>

namespace kvx {
namespace {

RegisterPerson complete() {
    RegisterPerson p;
    p.name1 = u"山田"_qs;
    p.adrs1 = u"東京都"_qs;
    p.telNo = u"03"_qs;
    return p;
}

TEST(RegisterPerson, MissingItemsAreNamedInTheOrderOfTheForm) {
    const struct {
        const char* what;
        std::function<void(RegisterPerson&)> change;
        QStringList missing;
    } cases[] = {
        {"complete", [](RegisterPerson&) {}, {}},
        {"given name only", [](RegisterPerson& p) { p.name1.clear(), p.name2 = u"花子"_qs; }, {}},
        {"blank name", [](RegisterPerson& p) { p.name1 = u"　 "_qs; }, {u"氏名"_qs}},
        {"address in the third line only",
         [](RegisterPerson& p) { p.adrs1.clear(), p.adrs3 = u"ビル"_qs; },
         {}},
        {"no address", [](RegisterPerson& p) { p.adrs1.clear(); }, {u"住所"_qs}},
        {"e-mail instead of telephone",
         [](RegisterPerson& p) { p.telNo.clear(), p.mail = u"a@b.jp"_qs; },
         {}},
        {"no contact", [](RegisterPerson& p) { p.telNo = u" "_qs; }, {u"連絡先"_qs}},
        {"foreign without anything",
         [](RegisterPerson& p) { p.nonResident = true; },
         {u"国籍"_qs, u"旅券番号"_qs, u"旅券の写し"_qs}},
        {"foreign complete",
         [](RegisterPerson& p) {
             p.nonResident = true, p.nationality = u"KR"_qs, p.passportNo = u"M1"_qs,
             p.passportImage = u"a.png"_qs;
         },
         {}},
        {"nothing at all",
         [](RegisterPerson& p) { p = RegisterPerson(); },
         {u"氏名"_qs, u"住所"_qs, u"連絡先"_qs}},
    };
    for (const auto& c : cases) {
        RegisterPerson p = complete();
        c.change(p);
        EXPECT_EQ(MissingRegisterItems(p), c.missing) << c.what;
    }
}

// The card and the register print the address on one line: the prefecture runs into the
// town, the building and any Latin part stand apart, a missing part leaves no space.
TEST(RegisterPerson, AddressPartsAreJoinedAsTheyAreWritten) {
    const struct {
        const char16_t* adrs1;
        const char16_t* adrs2;
        const char16_t* adrs3;
        const char16_t* joined;
    } cases[] = {
        {u"NY", u"350 5th Ave", u"", u"NY 350 5th Ave"},
        {u"東京都", u"千代田区丸の内1-1-1", u"丸の内ビル3F",
         u"東京都千代田区丸の内1-1-1 丸の内ビル3F"},
        {u"京都府", u"京都市東山区祇園町南側", u"花見小路ビル",
         u"京都府京都市東山区祇園町南側　花見小路ビル"},
        {u"大阪府", u"", u"北区梅田", u"大阪府　北区梅田"},
        {u"Seoul", u"", u" Gangnam-gu ", u"Seoul Gangnam-gu"},
        {u"", u"　", u"大阪市北区", u"大阪市北区"},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        RegisterPerson p;
        p.adrs1 = QString::fromUtf16(c.adrs1);
        p.adrs2 = QString::fromUtf16(c.adrs2);
        p.adrs3 = QString::fromUtf16(c.adrs3);
        EXPECT_EQ(p.fullAddress(), QString::fromUtf16(c.joined)) << p.adrs1.toStdString();
    }
}

TEST(RegisterPerson, AStayIsIncompleteWithAGapOrFewerLinesThanItsParty) {
    RegisterPerson gap = complete();
    gap.telNo.clear();
    EXPECT_FALSE(RegisterIncomplete({complete(), complete()}, 2));
    EXPECT_FALSE(RegisterIncomplete({complete(), complete()}, 1));
    EXPECT_TRUE(RegisterIncomplete({complete()}, 2));
    EXPECT_TRUE(RegisterIncomplete({complete(), gap}, 2));
    EXPECT_TRUE(RegisterIncomplete({}, 0));
}

TEST(Countries, CodesAndJapaneseNamesGoBothWays) {
    EXPECT_GE(Countries().size(), 249);
    const struct {
        const char* code;
        const char16_t* name;
    } cases[] = {{"US", u"アメリカ合衆国"}, {"KR", u"韓国"},     {"CN", u"中国"},
                 {"TW", u"台湾"},           {"GB", u"イギリス"}, {"TR", u"トルコ"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CountryName(QString::fromLatin1(c.code)), QString::fromUtf16(c.name));
        EXPECT_EQ(CountryCode(QString::fromUtf16(c.name)), QString::fromLatin1(c.code));
        EXPECT_EQ(CountryCode(QString::fromLatin1(c.code).toLower()), QString::fromLatin1(c.code));
    }
    EXPECT_EQ(CountryName(u"XX"_qs), QString());
    EXPECT_EQ(CountryCode(u"アトランティス"_qs), QString());
}

} // namespace
} // namespace kvx
