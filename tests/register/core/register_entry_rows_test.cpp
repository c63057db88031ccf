// The register as its window enters it, without the window: the stay and lines it opens
// with on a real database (the guest offered when a stay has no lines), and the rules of
// adding and removing lines, asking for what is missing and passport copies left behind.
#include "register/register_entry_rows.h"
#include "register/register_rows.h"
#include "register_fixture.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

class RegisterEntry : public ::testing::Test, public test::RegisterFixture {
protected:
    QDate today = QDate::currentDate();
};

TEST_F(RegisterEntry, OpensWithTheStayAndItsLinesOrOffersItsGuest) {
    const StayKey stay = saveStay(today, today.addDays(2));
    const RegisterStay read = ReadRegisterStay(stay);
    EXPECT_EQ(read.partySize, 3);
    EXPECT_EQ(RegisterStayCaption(stay, read),
              u"山田太郎様　"_s + today.toString(u"yyyy/MM/dd"_s) + u" ～ "_s +
                  today.addDays(2).toString(u"yyyy/MM/dd"_s) + u"　3名"_s);

    addCompanions(stay);
    const OpenedRegister saved = OpenRegister(stay);
    EXPECT_FALSE(saved.offered);
    EXPECT_EQ(saved.persons, LoadRegister(stay).value());
    ASSERT_EQ(saved.persons.size(), 3);

    // A stay entered before the register was kept.
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_MEIBO"_s));
    const OpenedRegister offered = OpenRegister(stay);
    EXPECT_TRUE(offered.offered);
    EXPECT_EQ(offered.persons, QList<RegisterPerson>({GuestAsRegisterPerson(u"000001"_s).value()}));
    EXPECT_EQ(offered.persons.first().fullName(), saved.persons.first().fullName());

    StayKey gone = stay;
    gone.checkIn = today.addDays(-30);
    gone.checkOut = today.addDays(-29);
    const RegisterStay none = ReadRegisterStay(gone);
    EXPECT_EQ(none.partySize, 0);
    EXPECT_EQ(none.guestName, QString());
}

TEST(RegisterEntryRules, ACompanionSharesTheFirstLinesAddressAndTelephone) {
    RegisterPerson first = test::RegisterFixture::japaneseCompanion();
    first.adrs3 = u"3F"_s;
    first.mail = u"hanako@example.jp"_s;
    const RegisterPerson companion =
        NewCompanion({first, test::RegisterFixture::foreignCompanion()});
    RegisterPerson expected;
    expected.postNo = first.postNo;
    expected.adrs1 = first.adrs1;
    expected.adrs2 = first.adrs2;
    expected.adrs3 = first.adrs3;
    expected.telNo = first.telNo;
    EXPECT_EQ(companion, expected);
    EXPECT_EQ(NewCompanion({}), RegisterPerson());
}

TEST(RegisterEntryRules, TheFirstLineStaysAndMissingItemsAreAskedFromTheCheckIn) {
    for (const auto& [index, problem] : {std::pair{-1, u"宿泊の代表者は削除できません。"_s},
                                         std::pair{0, u"宿泊の代表者は削除できません。"_s},
                                         std::pair{1, QString()}, std::pair{5, QString()}})
        EXPECT_EQ(RegisterLineRemovalProblem(index), problem) << index;

    const QDate today(2026, 12, 13);
    const struct {
        QDate checkIn;
        bool asks;
    } cases[] = {
        {QDate(), true}, {today.addDays(-1), true}, {today, true}, {today.addDays(1), false}};
    for (const auto& c : cases) {
        StayKey key;
        key.checkIn = c.checkIn;
        EXPECT_EQ(RegisterGapsAsked(key, today), c.asks) << c.checkIn.toString().toStdString();
    }
}

TEST(RegisterEntryRules, CopiesNoForeignGuestNamesAreOrphans) {
    RegisterPerson foreign = test::RegisterFixture::foreignCompanion();
    foreign.passportImage = u"b.jpg"_s;
    RegisterPerson nowResident = foreign;
    nowResident.nonResident = false;
    nowResident.passportImage = u"c.jpg"_s;
    EXPECT_EQ(OrphanedPassportImages({u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}, {foreign, nowResident}),
              QStringList({u"a.jpg"_s, u"c.jpg"_s}));
    EXPECT_EQ(OrphanedPassportImages({}, {foreign}), QStringList());
}

} // namespace
} // namespace kvx
