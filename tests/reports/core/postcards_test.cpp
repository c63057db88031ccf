// The direct-mail list and the cells of a postcard: the guest's, and the inn's own block.
#include "reports/fixtures/report_fixture.h"
#include "reports/postcards.h"
#include "spreadsheet/zip_package.h"
#include "zulcom/app_folder.h"

#include <QFile>
#include <QRegularExpression>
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
         "J3\t1 2 3\nO3\t4 5 6 7\nU5\t東京都千代田区千代田一｜二｜三\nP5\tメゾン｜一〇一\n"
         "J5\t山田 太郎 様\n"},
        // The name is written top to bottom too.
        {{u"100-0001"_qs, u"東京都"_qs, u"港区2-4"_qs, {}, u"スミス"_qs, u"ジョージ"_qs},
         "J3\t1 0 0\nO3\t0 0 0 1\nU5\t東京都港区二｜四\nP5\t\nJ5\tスミス ジョ｜ジ 様\n"},
        {{u"1234567"_qs, {}, {}, {}, u"佐藤"_qs, {}},
         "J3\t1 2 3\nO3\t4 5 6 7\nU5\t\nP5\t\nJ5\t佐藤  様\n"},
        {{{}, u"北海道"_qs, {}, {}, {}, {}}, "J3\t\nO3\t\nU5\t北海道\nP5\t\nJ5\t  様\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellsAsText(postcardCells(c.guest)), QString::fromUtf8(c.cells));
    EXPECT_EQ(spacedText(u"123"_qs), u"1 2 3"_qs);
    EXPECT_EQ(spacedText(u"7"_qs), u"7"_qs);
}

TEST(VerticalTextTest, DashesStandUprightAndDigitsBecomeKanji) {
    struct Case {
        const char16_t* typed;
        const char16_t* printed;
    };
    const Case cases[] = {
        {u"1-2-3", u"一｜二｜三"},
        {u"1－2－3", u"一｜二｜三"},
        {u"１ー２ｰ３", u"一｜二｜三"},
        {u"19‐12−3", u"一九｜一二｜三"},
        {u"4–5—6―7", u"四｜五｜六｜七"},
        {u"6８8番地", u"六八八番地"},
        {u"コーポ101号", u"コ｜ポ一〇一号"},
        {u"0460-85-0000", u"〇四六〇｜八五｜〇〇〇〇"},
        {u"A棟2F", u"A棟二F"},
        {u"千代田区　丸の内", u"千代田区　丸の内"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verticalText(QString::fromUtf16(c.typed)), QString::fromUtf16(c.printed))
            << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST(SenderCellsTest, TheProfileGoesIntoTheCellsTheTemplateNames) {
    const PostcardSender inn{u"湯元 花月旅館"_qs, u"250-0311"_qs, u"神奈川県足柄下郡箱根町湯本"_qs,
                             u"６８８番地"_qs, u"0460-85-0000"_qs};
    const SenderLayout full{u"C5"_qs, u"B6"_qs, u"E5"_qs, u"D5"_qs, u"B5"_qs};
    struct Case {
        const char* what;
        PostcardSender sender;
        SenderLayout layout;
        const char* cells;
    };
    const Case cases[] = {
        {"every name", inn, full,
         "C5\t湯元 花月旅館\nB6\t〒250-0311\nE5\t神奈川県足柄下郡箱根町湯本\nD5\t六八八番地\n"
         "B5\t電話　〇四六〇｜八五｜〇〇〇〇\n"},
        {"a template without the names", inn, {}, ""},
        {"a template naming the name only", inn, {u"H9"_qs, {}, {}, {}, {}}, "H9\t湯元 花月旅館\n"},
        {"no profile kept", {}, full, ""},
        {"blank fields keep the template's text",
         {u"旅館"_qs, u" "_qs, u"県"_qs, u"　"_qs, u" "_qs},
         full,
         "C5\t旅館\nE5\t県\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellsAsText(senderCells(c.sender, c.layout)), QString::fromUtf8(c.cells))
            << c.what;
}

// Every card carries the sender block of the template in the report folder; a template
// without the names (an inn's older copy) or none at all gives the guest's cells alone.
TEST(ReadPostcardsTest, CardsCarryTheSenderBlockOfTheTemplate) {
    test::ReportFixture inn;
    inn.addGuest(u"000001"_qs, u"山田"_qs, u"太郎"_qs, 1, u"123-4567"_qs, u"東京都"_qs,
                 u"千代田区1-2"_qs);
    inn.addGuest(u"000002"_qs, u"佐藤"_qs, u"花子"_qs, 0, u"060-0001"_qs, u"北海道"_qs);
    const auto guest = [](const char* id) {
        return cellsAsText(postcardCells(readPostcardAddress(QString::fromUtf8(id)).value()));
    };
    const auto cards = [](const QStringList& ids, QStringList* gone = nullptr) {
        const auto read = readPostcards(ids, [gone](const QString& id) {
            if (gone)
                gone->append(id);
        });
        QStringList texts;
        for (const KeyedCells& card : read.value())
            texts << card.key + u'\n' + cellsAsText(card.cells);
        return texts;
    };

    // No profile yet: the template's own texts stay.
    EXPECT_EQ(cards({u"000001"_qs}), QStringList{u"000001\n"_qs + guest("000001")});

    inn.addInnProfile();
    const QString sender = u"C5\t湯元 花月旅館\nB6\t〒250-0311\nE5\t神奈川県足柄下郡箱根町湯本\n"
                           u"D5\t六八八番地\nB5\t電話　〇四六〇｜八五｜〇〇〇〇\n"_qs;
    QStringList gone;
    EXPECT_EQ(cards({u"000002"_qs, u"999999"_qs, u"000001"_qs}, &gone),
              QStringList({u"000002\n"_qs + guest("000002") + sender,
                           u"000001\n"_qs + guest("000001") + sender}));
    EXPECT_EQ(gone, QStringList{u"999999"_qs});

    // The inn's older copy of the template, without the names.
    const QString form = appFolder() + kPostcardTemplate;
    QByteArray workbook = ZipPackage::read(form, u"xl/workbook.xml"_qs).value();
    ASSERT_TRUE(workbook.contains("SENDER_NAME"));
    workbook = QString::fromUtf8(workbook)
                   .remove(QRegularExpression(u"<definedName name=\"SENDER_[^<]*</definedName>"_qs))
                   .toUtf8();
    ASSERT_FALSE(workbook.contains("SENDER_"));
    ASSERT_TRUE(ZipPackage::replace(form, {{u"xl/workbook.xml"_qs, workbook}}));
    EXPECT_EQ(cards({u"000001"_qs}), QStringList{u"000001\n"_qs + guest("000001")});

    ASSERT_TRUE(QFile::remove(form));
    EXPECT_EQ(cards({u"000001"_qs}), QStringList{u"000001\n"_qs + guest("000001")});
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
