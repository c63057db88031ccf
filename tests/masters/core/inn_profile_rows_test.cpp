// The inn profile without a window: its checks (the message and the field it is about), the
// registration number as the clerk meant it, and a save read back from a real database.
#include "masters/inn_profile_rows.h"
#include "support/test_database.h"
#include "zulcom/save_transaction.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

InnProfile complete() {
    return {u"湯の宿"_s,        u"6050001"_s,      u"京都市東山区"_s, {},
            u"075-000-0000"_s,  u"075-000-0001"_s, u"a@example.jp"_s, {},
            u"T3500100012346"_s};
}

TEST(InnProfileRows, TheFirstFailedCheckNamesItsField) {
    const QString longText(26, u'あ');
    const struct {
        const char* what;
        QString InnProfile::*field;
        QString text;
        QString message;
    } cases[] = {
        {"no name", &InnProfile::name, u"  "_s, u"貴館名が未入力です。"_s},
        {"a name of 26 full-width characters", &InnProfile::name, longText,
         u"貴館名の入力可能な文字数（全角25文字以内）を超過してます。"_s},
        {"no postcode", &InnProfile::postNo, {}, u"郵便番号が未入力です。"_s},
        {"no address", &InnProfile::address1, {}, u"所在地１が未入力です。"_s},
        {"a long address", &InnProfile::address1, longText,
         u"所在地１の入力可能な文字数（全角25文字以内）を超過してます。"_s},
        {"a long second line", &InnProfile::address2, longText,
         u"所在地２の入力可能な文字数（全角25文字以内）を超過してます。"_s},
        {"no telephone", &InnProfile::tel, {}, u"電話番号が未入力です。"_s},
        {"no fax", &InnProfile::fax, {}, u"FAX番号が未入力です。"_s},
        {"a number without its T", &InnProfile::registrationNumber, u"3500100012346"_s,
         u"登録番号は「T」に続けて13桁の数字で入力してください。"_s},
        {"a number too short", &InnProfile::registrationNumber, u"T350010001234"_s,
         u"登録番号は「T」に続けて13桁の数字で入力してください。"_s},
    };
    for (const auto& c : cases) {
        InnProfile profile = complete();
        profile.*c.field = c.text;
        const std::optional<InnProfileProblem> problem = innProfileSaveProblem(profile);
        ASSERT_TRUE(problem) << c.what;
        EXPECT_EQ(problem->message, c.message) << c.what;
        EXPECT_EQ(problem->field, c.field) << c.what;
    }
    for (const QString& number : {u""_s, u"  "_s, u"ｔ３５００１０００１２３４６ "_s}) {
        InnProfile profile = complete();
        profile.registrationNumber = number;
        EXPECT_FALSE(innProfileSaveProblem(profile)) << number.toStdString();
    }
}

TEST(InnProfileRows, ANumberIsCheckedAsTheClerkMeantIt) {
    const struct {
        QString typed;
        QString normalized;
        bool checkDigitFails;
    } cases[] = {
        {u" T3500100012346 "_s, u"T3500100012346"_s, false},
        {u"ｔ３５００１０００１２３４６"_s, u"T3500100012346"_s, false},
        {u"T4500100012346"_s, u"T4500100012346"_s, true},
        {{}, {}, false},
    };
    for (const auto& c : cases) {
        InnProfile profile = complete();
        profile.registrationNumber = c.typed;
        EXPECT_EQ(normalizedRegistrationNumber(c.typed), c.normalized);
        EXPECT_EQ(registrationCheckDigitFails(profile), c.checkDigitFails) << c.typed.toStdString();
    }
}

TEST(InnProfileRows, ASaveReplacesTheRowAndStoresTheNumberAsMeant) {
    test::TestDatabase db;
    const auto save = [](const InnProfile& profile) {
        SaveTransaction transaction;
        return transaction.begin() &&
               saveInnProfile(transaction, profile, u"2026/12/13 10:00:00"_s) &&
               transaction.commit();
    };
    ASSERT_TRUE(save(complete()));
    InnProfile changed = complete();
    changed.name = u"湯の'宿 本館"_s;
    changed.url = u"https://example.jp"_s;
    changed.registrationNumber = u"ｔ４５００１０００１２３４５"_s;
    ASSERT_TRUE(save(changed));

    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_HOTEL"_s), QStringList({u"1"_s}));
    const std::optional<InnProfile> stored = storedInnProfile();
    ASSERT_TRUE(stored);
    const QString InnProfile::*const texts[] = {
        &InnProfile::name, &InnProfile::postNo, &InnProfile::address1, &InnProfile::address2,
        &InnProfile::tel,  &InnProfile::fax,    &InnProfile::email,    &InnProfile::url};
    for (const auto field : texts)
        EXPECT_EQ((*stored).*field, changed.*field);
    EXPECT_EQ(stored->registrationNumber, u"T4500100012345"_s);
}

} // namespace
} // namespace kvx
