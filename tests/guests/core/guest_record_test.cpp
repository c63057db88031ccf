// A guest's checks, its storing, numbering and deleting (with its stays), and the stay
// history with the tax on each stay.
#include "guests/guest_fixture.h"
#include "guests/guest_record.h"
#include "guests/stay_history.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/text_helpers.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

GuestRecord validGuest() {
    GuestRecord g;
    g.name1 = u"山田"_qs;
    g.name2 = u"太郎"_qs;
    g.kana = u"ヤマダタロウ"_qs;
    g.postNo = u"100-0005"_qs;
    g.adrs1 = u"東京都"_qs;
    g.adrs2 = u"千代田区丸の内"_qs;
    return g;
}

TEST(GuestInputCheck, LimitsAtTheirEdges) {
    const QString full15 = QString(15, u'山');
    const QString blanks = u"  "_qs;
    const struct {
        GuestField field;
        QString text;
        const char16_t* message; // nullptr: accepted
    } cases[] = {
        {GuestField::Name1, full15, nullptr},
        {GuestField::Name1, full15 + u'山',
         u"顧客名（姓）の入力可能な文字数（全角15文字以内）を超過してます。"},
        {GuestField::Name1, QString(30, u'a'), nullptr},
        {GuestField::Name1, QString(14, u'山') + u"ab"_qs, nullptr},
        {GuestField::Name1, full15 + u'a',
         u"顧客名（姓）の入力可能な文字数（全角15文字以内）を超過してます。"},
        {GuestField::Name1, u"　 "_qs, u"顧客名（姓）が未入力です。"},
        {GuestField::Name2, QString(16, u'花'),
         u"顧客名（名）の入力可能な文字数（全角15文字以内）を超過してます。"},
        {GuestField::Name2, QString(), nullptr},
        {GuestField::Kana, QString(25, u'ア'), nullptr},
        {GuestField::Kana, QString(26, u'ア'),
         u"顧客カナ名の入力可能な文字数（全角25文字以内）を超過してます。"},
        {GuestField::Kana, QString(50, QChar(0xFF71)), nullptr}, // half-width ｱ counts 1
        {GuestField::Kana, QString(), u"顧客カナ名が未入力です。"},
        {GuestField::PostNo, u" "_qs, u"郵便番号が未入力です。"},
        {GuestField::Adrs1, QString(), u"所在地１が未入力です。"},
        {GuestField::Adrs1, QString(26, u'県'),
         u"住所（都道府県名）の入力可能な文字数（全角25文字以内）を超過してます。"},
        {GuestField::Adrs2, QString(25, u'町'), nullptr},
        {GuestField::Adrs2, QString(26, u'町'),
         u"住所２の入力可能な文字数（全角25文字以内）を超過してます。"},
        {GuestField::Adrs3, QString(51, u'1'),
         u"住所３の入力可能な文字数（全角25文字以内）を超過してます。"},
        {GuestField::TelNo, blanks + QString(20, u'0') + blanks, nullptr},
        {GuestField::TelNo, QString(21, u'0'), u"電話番号の入力可能な文字数を超過しています。"},
        {GuestField::FaxNo, QString(21, u'0'), u"FAX番号の入力可能な文字数を超過しています。"},
        {GuestField::Keitai, QString(20, u'０'), nullptr}, // characters, not bytes
        {GuestField::Keitai, QString(21, u'0'), u"携帯番号の入力可能な文字数を超過しています。"},
        {GuestField::Mail1, QString(30, u'm'), nullptr},
        {GuestField::Mail1, QString(31, u'm'),
         u"メールアドレス１の入力可能な文字数を超過しています。"},
        {GuestField::Mail2, QString(31, u'm'),
         u"メールアドレス２の入力可能な文字数を超過しています。"},
    };
    EXPECT_FALSE(CheckGuestInput(validGuest()));
    for (const auto& c : cases) {
        GuestRecord g = validGuest();
        g.text(c.field) = c.text;
        const std::optional<GuestInputError> error = CheckGuestInput(g);
        if (!c.message) {
            EXPECT_FALSE(error) << c.text.toStdString();
            continue;
        }
        ASSERT_TRUE(error) << c.text.toStdString();
        EXPECT_EQ(error->field, c.field) << c.text.toStdString();
        EXPECT_EQ(error->message, QString::fromUtf16(c.message));
    }
}

TEST(GuestInputCheck, TheFirstFailingCheckIsTold) {
    GuestRecord g; // everything missing
    g.telNo = QString(21, u'0');
    EXPECT_EQ(CheckGuestInput(g)->field, GuestField::Name1);
    g = validGuest();
    g.postNo.clear();
    g.adrs1.clear();
    EXPECT_EQ(CheckGuestInput(g)->message, u"郵便番号が未入力です。"_qs);
}

class GuestStore : public ::testing::Test {
protected:
    QStringList guests() {
        return db.rows(u"SELECT ID, NAME1, NAME2, KANA, POSTNO, ADRS1, ADRS2, ADRS3, TELNO, "
                       "DMSEND FROM T_KVX_USER ORDER BY ID"_qs);
    }
    test::TestDatabase db;
    test::ScriptedMessages messages;
};

TEST_F(GuestStore, NewGuestsAreNumberedAfterTheHighestId) {
    EXPECT_EQ(NewGuestId(), u"000001"_qs);
    EXPECT_EQ(InsertGuest(validGuest()), u"000001"_qs);
    test::addGuest(db, u"000123"_qs, u"佐藤"_qs, QString(), u"サトウ"_qs, QString());
    EXPECT_EQ(InsertGuest(validGuest()), u"000124"_qs);
}

TEST_F(GuestStore, TextsAreStoredTrimmedAndAsTyped) {
    GuestRecord g = validGuest();
    g.name1 = u"  O'Brien "_qs;
    g.adrs3 = u" 1-2-3 "_qs;
    g.telNo = u" 03-1234-5678 "_qs;
    g.dmSend = 1;
    const QString id = InsertGuest(g);
    ASSERT_EQ(id, u"000001"_qs);
    EXPECT_EQ(guests(),
              QStringList{u"000001|O'Brien|太郎|ヤマダタロウ|100-0005|東京都|千代田区丸の内|"
                          "1-2-3|03-1234-5678|1"_qs});

    g.name1 = u"O'Neil"_qs;
    g.dmSend = 0;
    ASSERT_TRUE(UpdateGuest(id, g));
    EXPECT_EQ(guests(),
              QStringList{u"000001|O'Neil|太郎|ヤマダタロウ|100-0005|東京都|千代田区丸の内|"
                          "1-2-3|03-1234-5678|0"_qs});
    const std::optional<GuestRecord> read = ReadGuest(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name1, u"O'Neil"_qs);
    EXPECT_EQ(read->adrs3, u"1-2-3"_qs);
    EXPECT_FALSE(ReadGuest(u"000002"_qs));
}

TEST_F(GuestStore, WithoutANewIdNothingIsStored) {
    db.exec(u"ALTER TABLE T_KVX_USER RENAME TO T_KVX_USER_OLD"_qs);
    EXPECT_EQ(NewGuestId(), QString());
    EXPECT_EQ(InsertGuest(validGuest()), QString());
    EXPECT_EQ(messages.texts().size(), 2); // each failed query told once
    db.exec(u"ALTER TABLE T_KVX_USER_OLD RENAME TO T_KVX_USER"_qs);
    EXPECT_TRUE(guests().isEmpty());
}

TEST_F(GuestStore, DeletingAGuestTakesItsStaysAndLinesAlongOrNothing) {
    for (const char16_t* id : {u"000001", u"000002"}) {
        test::addGuest(db, QString::fromUtf16(id), u"山田"_qs, QString(), u"ヤマダ"_qs, QString());
        test::addStay(db, QString::fromUtf16(id), u"2024/03/01"_qs, u"2024/03/03"_qs);
        test::addLine(db, QString::fromUtf16(id), u"2024/03/01"_qs, u"2024/03/03"_qs, 1, 10000, 1);
        test::addLine(db, QString::fromUtf16(id), u"2024/03/01"_qs, u"2024/03/03"_qs, 1, 10000, 1,
                      u"T_KVX_MEISAIBK"_qs);
    }
    const QString counts = u"SELECT (SELECT COUNT(*) FROM T_KVX_USER), (SELECT COUNT(*) FROM "
                           "T_KVX_RIYOU), (SELECT COUNT(*) FROM T_KVX_MEISAI), (SELECT COUNT(*) "
                           "FROM T_KVX_MEISAIBK)"_qs;
    // A failing last statement undoes the three before it.
    db.exec(u"ALTER TABLE T_KVX_MEISAIBK RENAME TO T_KVX_MEISAIBK_OLD"_qs);
    EXPECT_FALSE(DeleteGuestWithStays(u"000001"_qs));
    db.exec(u"ALTER TABLE T_KVX_MEISAIBK_OLD RENAME TO T_KVX_MEISAIBK"_qs);
    EXPECT_EQ(db.rows(counts), QStringList{u"2|2|2|2"_qs});

    EXPECT_TRUE(DeleteGuestWithStays(u"000001"_qs));
    EXPECT_EQ(db.rows(counts), QStringList{u"1|1|1|1"_qs});
    EXPECT_EQ(db.rows(u"SELECT ID FROM T_KVX_MEISAIBK"_qs), QStringList{u"000002"_qs});
}

class StayHistory : public ::testing::Test {
protected:
    StayHistory() {
        test::addGuest(db, u"000001"_qs, u"山田"_qs, QString(), u"ヤマダ"_qs, QString());
        db.exec(u"UPDATE T_KVX_ENV SET SYOHIZEI = 5"_qs);
    }
    QStringList history(const QString& id = u"000001"_qs) {
        QList<StayHistoryRow> rows;
        EXPECT_TRUE(ReadStayHistory(id, rows));
        QStringList lines;
        for (const StayHistoryRow& r : rows)
            lines << QStringLiteral("%1 %2 %3/%4 %5+%6→%7")
                         .arg(r.checkIn.toString(u"yyyy/MM/dd"_qs),
                              r.checkOut.toString(u"yyyy/MM/dd"_qs))
                         .arg(r.adults)
                         .arg(r.children)
                         .arg(r.amount.toString(), r.tax.toString(), r.total.toString());
        return lines;
    }
    test::TestDatabase db;
    test::ScriptedMessages messages;
};

// Each row: the charges (T + N + A), the tax and the total the stay's receipts say; the
// fixture's stays are of usage class 1, 150 yen of bath tax a night for each adult.
TEST_F(StayHistory, NewestFirstWithTheFiguresOfTheReceipts) {
    const QString a = u"2024/03/01"_qs, b = u"2024/03/03"_qs, c = u"2024/03/05"_qs;
    test::addStay(db, u"000001"_qs, a, b, 2, 1);
    test::addLine(db, u"000001"_qs, a, b, 1, 8000, 1);
    test::addLine(db, u"000001"_qs, a, b, 2, 1000, 2);
    test::addLine(db, u"000001"_qs, a, b, 3, 500, 1); // advances: not in the amount
    test::addLine(db, u"000001"_qs, a, b, 4, -3000, 1);
    // Back on the day of leaving: a second stay, with amounts of its own.
    test::addStay(db, u"000001"_qs, b, c, 1, 0);
    test::addLine(db, u"000001"_qs, b, c, 1, 1234, 1);
    // Only advances and coupons.
    test::addStay(db, u"000001"_qs, u"2023/12/30"_qs, u"2024/01/01"_qs, 3, 2);
    test::addLine(db, u"000001"_qs, u"2023/12/30"_qs, u"2024/01/01"_qs, 3, 700, 1);
    // 1,234 + 61 + 300; 10,500 + 500 + 600 + the coupon of −3,000 taken off; 700 + 900.
    EXPECT_EQ(history(), QStringList({u"2024/03/03 2024/03/05 1/0 1234+61→1595"_qs,
                                      u"2024/03/01 2024/03/03 2/1 10500+500→14600"_qs,
                                      u"2023/12/30 2024/01/01 3/2 700+0→1600"_qs}));

    db.exec(u"DELETE FROM T_KVX_ENV"_qs);
    EXPECT_EQ(history().first(), u"2024/03/03 2024/03/05 1/0 1234+0→1534"_qs);
    EXPECT_TRUE(history(u"000002"_qs).isEmpty());
}

TEST_F(StayHistory, ReducedRateLinesAreTaxedAtTheirRateEachCutOnItsOwn) {
    // Beer stands in for the shop sweets taken home: marked at the reduced rate.
    db.exec(u"UPDATE T_KVX_ENV SET SYOHIZEI = 10"_qs);
    db.exec(u"INSERT INTO T_KVX_KOMOKUZEI (ID, KBN, KEIGEN) VALUES ('000001', '2', 1)"_qs);
    const struct {
        const char16_t* in;
        const char16_t* out;
        int lodging;
        int sweets;
    } stays[] = {
        {u"2024/05/01", u"2024/05/02", 20000, 1080}, // 2,000 + 86
        {u"2024/04/01", u"2024/04/02", 999, 999},    // 99 + 79, not 179.82 cut once
        {u"2024/03/01", u"2024/03/02", 0, 1080},     // 86 alone
    };
    for (const auto& s : stays) {
        const QString in = QString::fromUtf16(s.in), out = QString::fromUtf16(s.out);
        test::addStay(db, u"000001"_qs, in, out, 1, 0);
        if (s.lodging)
            test::addLine(db, u"000001"_qs, in, out, 1, s.lodging, 1);
        test::addLine(db, u"000001"_qs, in, out, 2, s.sweets, 1);
    }
    // Each with 150 yen of bath tax.
    EXPECT_EQ(history(), QStringList({u"2024/05/01 2024/05/02 1/0 21080+2086→23316"_qs,
                                      u"2024/04/01 2024/04/02 1/0 1998+178→2326"_qs,
                                      u"2024/03/01 2024/03/02 1/0 1080+86→1316"_qs}));

    // The reduced rate is the inn's setting; an item marked non-taxable is not charged at it.
    db.exec(u"INSERT INTO T_KVX_INVOICE VALUES ('', 5, NULL, NULL)"_qs);
    EXPECT_EQ(history().first(), u"2024/05/01 2024/05/02 1/0 21080+2054→23284"_qs);
    // Non-taxable: no tax on it at all, as on the receipt.
    db.exec(u"UPDATE T_KVX_KOMOKU SET KAZEI = 1 WHERE KBN = '2' AND ID = '000001'"_qs);
    EXPECT_EQ(history().first(), u"2024/05/01 2024/05/02 1/0 21080+2000→23230"_qs);
}

TEST_F(StayHistory, AStayBeyondMoneyIsToldNotShownWithAWrongFigure) {
    const QString a = u"2024/03/01"_qs, b = u"2024/03/03"_qs, c = u"2024/03/05"_qs;
    test::addStay(db, u"000001"_qs, b, c, 1, 0);
    test::addLine(db, u"000001"_qs, b, c, 1, 1234, 1);
    // Older: a price the database holds but money cannot, summed by the database.
    test::addStay(db, u"000001"_qs, a, b, 2, 0);
    test::addLine(db, u"000001"_qs, a, b, 1, 1, 1);
    db.exec(u"UPDATE T_KVX_MEISAI SET TANKA = 922337203685477, SURYO = 10 WHERE CKIDATE = "
            "#2024/03/01#"_qs);
    QList<StayHistoryRow> rows;
    EXPECT_FALSE(ReadStayHistory(u"000001"_qs, rows));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(
        messages.texts(),
        QStringList{
            u"金額が大きすぎるため計算できません。\n扱える金額は922,337,203,685,477円までです。"_qs});
}

TEST(ConsumptionTaxTest, CutToWholeYen) {
    const struct {
        qint64 amount;
        qint64 rate;
        qint64 tax;
    } cases[] = {{10000, 5, 500}, {1234, 5, 61}, {1234, 10, 123},
                 {99, 8, 7},      {0, 10, 0},    {-1234, 5, -61}};
    for (const auto& c : cases)
        EXPECT_EQ(TaxAtRate(Currency::fromYen(c.amount), Currency::fromYen(c.rate)),
                  Currency::fromYen(c.tax))
            << c.amount;
}

} // namespace
} // namespace kvx
