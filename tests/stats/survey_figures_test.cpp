// The survey's figures of the small inn's January 2026 (small_inn.h), worked out by hand: who
// stayed how many nights, where they live by the register, the persons it lacks, and an inn
// whose address names no prefecture.
#include "small_inn.h"
#include "stats/survey_figures.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(SurveyFigures, JanuaryByResidenceAndCountry) {
    test::TestDatabase db;
    test::WriteSmallInn(db);
    const std::optional<SurveyFigures> figures = ReadSurveyFigures(QDate(2026, 1, 1));
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->prefecture, u"神奈川県");
    EXPECT_EQ(figures->roomsUsed, 7);
    // Nights in January, then guests checking in in January: A's 2 on one night (in before),
    // B's 2 on three, C's 3 on one, E's 2 on two; the day use D is no guest of the survey.
    const struct {
        const char* what;
        PersonCount got;
        qint64 nights, guests;
    } cases[] = {
        {"total", figures->total, 2 + 6 + 3 + 4, 2 + 3 + 2},
        {"within", figures->withinPrefecture, 2, 1},
        {"outside", figures->outsidePrefecture, 2, 1},
        {"abroad", figures->abroad, 2, 2},
        // A and B without a register, C's third person.
        {"unknown", figures->unknown, 2 + 6 + 1, 2 + 1},
        {"US", figures->countries[SurveyCountryGroups().indexOf(u"アメリカ")], 1, 1},
        {"KR", figures->countries[SurveyCountryGroups().indexOf(u"韓国")], 1, 1},
        {"other", figures->countries[SurveyCountryGroups().indexOf(u"その他")], 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.nights, c.nights);
        EXPECT_EQ(c.got.guests, c.guests);
    }
    // The four persons without a line, C's third, and E's second without a contact.
    EXPECT_EQ(figures->incompleteRegister, 2 + 2 + 1 + 1);
    const QList<QStringList> rows = SurveyRows(*figures);
    EXPECT_EQ(rows[1], (QStringList{u"宿泊者数"_qs, u"15"_qs, u"7"_qs}));
    EXPECT_EQ(rows[2], (QStringList{u"　県内（神奈川県）"_qs, u"2"_qs, u"1"_qs}));
    EXPECT_EQ(rows.last(), (QStringList{u"名簿に不備のある人数"_qs, u"6"_qs, QString()}));
}

TEST(SurveyFigures, CountryGroups) {
    const struct {
        const char* code;
        const char16_t* group;
    } cases[] = {
        {"US", u"アメリカ"}, {"kr", u"韓国"}, {"TW", u"台湾"}, {"BR", u"その他"}, {"", u"その他"}};
    for (const auto& c : cases)
        EXPECT_EQ(SurveyCountryGroup(QLatin1String(c.code)), QString::fromUtf16(c.group)) << c.code;
}

TEST(SurveyFigures, InnWithoutPrefectureIsRefusedWithAMessage) {
    test::TestDatabase db;
    test::WriteSmallInn(db);
    ASSERT_TRUE(db.exec(u"UPDATE T_KVX_HOTEL SET ADRS1 = '箱根町湯本'"_qs));
    test::ScriptedMessages messages;
    EXPECT_FALSE(ReadSurveyFigures(QDate(2026, 1, 1)));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(u"都道府県"));
}

} // namespace
} // namespace kvx
