// The register's first line fills what the guest record leaves empty (address, telephone,
// e-mail) when the register is saved, and never overwrites or mixes what the record holds.
#include "register/register_rows.h"
#include "register_fixture.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::RegisterFixture;

class RegisterGuestFill : public ::testing::Test, public RegisterFixture {};

RegisterPerson firstLine(const QString& postNo, const QString& adrs1, const QString& adrs2,
                         const QString& adrs3, const QString& telNo, const QString& mail) {
    RegisterPerson p;
    p.lineNo = 1;
    p.name1 = u"佐藤"_qs;
    p.postNo = postNo;
    p.adrs1 = adrs1;
    p.adrs2 = adrs2;
    p.adrs3 = adrs3;
    p.telNo = telNo;
    p.mail = mail;
    return p;
}

TEST_F(RegisterGuestFill, TheFirstLineFillsOnlyTheEmptyFieldsOfTheGuestRecord) {
    const QString columns = u"POSTNO, ADRS1, ADRS2, ADRS3, TELNO, KEITAI, MAILADR1, MAILADR2"_qs;
    const QString longer = QString(30, u'町'); // 60 bytes: more than the guest window takes
    const struct {
        const char* what;
        QString record; // the columns above as SQL values
        RegisterPerson line;
        QString after;
    } cases[] = {
        {"a walk-in's record, with only the telephone",
         u"Null, Null, Null, Null, '090-1111-2222', Null, Null, Null"_qs,
         firstLine(u"530-0001"_qs, u"大阪府"_qs, u"大阪市北区梅田"_qs, u"1-1"_qs,
                   u"06-0000-0000"_qs, u"sato@example.jp"_qs),
         u"530-0001|大阪府|大阪市北区梅田|1-1|090-1111-2222|NULL|sato@example.jp|NULL"_qs},
        {"a full record",
         u"'100-0001', '東京都', '千代田区', '1-1', '03-1', Null, 'a@example.jp', Null"_qs,
         firstLine(u"530-0001"_qs, u"大阪府"_qs, u"大阪市"_qs, u"2-2"_qs, u"06-0000-0000"_qs,
                   u"b@example.jp"_qs),
         u"100-0001|東京都|千代田区|1-1|03-1|NULL|a@example.jp|NULL"_qs},
        {"a postal code alone: the address is not mixed with another",
         u"'100-0001', '', '', '', '', Null, '', Null"_qs,
         firstLine(u"530-0001"_qs, u"大阪府"_qs, u"大阪市"_qs, {}, {}, {}),
         u"100-0001|||||NULL||NULL"_qs},
        {"the mobile number and second e-mail the register shows are not copied over",
         u"Null, Null, Null, Null, Null, '090-3', Null, 'c@example.jp'"_qs,
         firstLine({}, {}, {}, {}, u"090-3"_qs, u"c@example.jp"_qs),
         u"NULL|NULL|NULL|NULL|NULL|090-3|NULL|c@example.jp"_qs},
        {"an address too long for the guest window stays in the register alone",
         u"Null, Null, Null, Null, Null, Null, Null, Null"_qs,
         firstLine(u"530-0001"_qs, u"大阪府"_qs, longer, {}, u"06-1"_qs, {}),
         u"NULL|NULL|NULL|NULL|06-1|NULL|NULL|NULL"_qs},
    };
    for (const auto& c : cases) {
        db.exec(u"DELETE FROM T_KVX_USER WHERE ID = '000002'"_qs);
        db.exec(u"INSERT INTO T_KVX_USER (ID, NAME1, "_qs + columns +
                u") VALUES ('000002', '佐藤', "_qs + c.record + u')');
        const StayKey stay{u"000002"_qs, QDate(2026, 12, 12), QDate(2026, 12, 13)};
        ASSERT_TRUE(SaveRegister(stay, {c.line, japaneseCompanion()})) << c.what;
        EXPECT_EQ(db.rows(u"SELECT "_qs + columns + u" FROM T_KVX_USER WHERE ID = '000002'"_qs),
                  QStringList{c.after})
            << c.what;
    }
    // The companion's address never reaches the record of the stay's own guest.
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_USER"_qs), QStringList{u"2"_qs});
}

} // namespace
} // namespace kvx
