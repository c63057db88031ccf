// The direct-mail list and the cells of a postcard.
#include "reports/fixtures/report_fixture.h"
#include "reports/postcards.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(PostcardCellsTest, CodeIsSpacedIntoItsBoxesAndDashesStandUpright) {
    struct Case {
        PostcardAddress guest;
        const char* cells;
    };
    const Case cases[] = {
        {{u"123-4567"_qs, u"東京都"_qs, u"千代田区千代田1－2－3"_qs, u"メゾン－101"_qs, u"山田"_qs,
          u"太郎"_qs},
         "J3\t1 2 3\nO3\t4 5 6 7\nU5\t東京都千代田区千代田1｜2｜3\nP5\tメゾン｜101\n"
         "J5\t山田 太郎 様\n"},
        {{u"1234567"_qs, {}, {}, {}, u"佐藤"_qs, {}},
         "J3\t1 2 3\nO3\t4 5 6 7\nU5\t\nP5\t\nJ5\t佐藤  様\n"},
        {{{}, u"北海道"_qs, {}, {}, {}, {}}, "J3\t\nO3\t\nU5\t北海道\nP5\t\nJ5\t  様\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellsAsText(postcardCells(c.guest)), QString::fromUtf8(c.cells));
    EXPECT_EQ(spacedText(u"123"_qs), u"1 2 3"_qs);
    EXPECT_EQ(spacedText(u"7"_qs), u"7"_qs);
}

TEST(DirectMailGuestsTest, OnlyGuestsWhoAcceptMailAreListedInIdOrder) {
    test::ReportFixture inn;
    inn.addGuest(u"000003"_qs, u"鈴木"_qs, u"一郎"_qs, 1, u"100-0001"_qs, u"東京都"_qs,
                 u"千代田区"_qs);
    inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs, 1, u"060-0001"_qs, u"北海道"_qs,
                 u"札幌市"_qs);
    inn.addGuest(u"000002"_qs, u"佐藤"_qs, u"花子"_qs, 0);
    inn.addGuest(u"000004"_qs, u"田中"_qs, u"次郎"_qs, 2);
    ASSERT_TRUE(inn.db().exec(u"INSERT INTO T_KVX_USER (ID, NAME1) VALUES ('000005', '無')"_qs));
    const auto guests = readDirectMailGuests();
    ASSERT_TRUE(guests);
    QStringList listed;
    for (const DirectMailGuest& g : *guests)
        listed << g.id + u'=' + g.listText;
    EXPECT_EQ(listed, QStringList({u"000001=山田太郎　北海道札幌市"_qs,
                                   u"000003=鈴木一郎　東京都千代田区"_qs}));

    bool failed = true;
    EXPECT_FALSE(readPostcardAddress(u"999999"_qs, &failed));
    EXPECT_FALSE(failed) << "a guest that is gone is skipped, not a failure";
    const auto guest = readPostcardAddress(u"000003"_qs, &failed);
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->postNo, u"100-0001"_qs);
    EXPECT_EQ(guest->name2, u"一郎"_qs);
}

} // namespace
} // namespace kvx
