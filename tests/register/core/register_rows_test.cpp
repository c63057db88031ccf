// The register on a real database: the persons of a stay as written at the desk, kept when
// the stay or guest goes, untouched by later changes of the guest record, purged by date.
#include "guests/guest_record.h"
#include "register/guest_ids.h"
#include "register/passport_images.h"
#include "register/register_list.h"
#include "register/register_rows.h"
#include "register_fixture.h"
#include "stays/stay_save.h"
#include "zulcom/save_transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::RegisterFixture;

class Register : public ::testing::Test, public RegisterFixture {
protected:
    QDate today = QDate::currentDate();
    // The printed lines of every stay arriving in the ten years around today.
    QList<QStringList> printed() {
        const QList<RegisterLine> lines =
            LoadRegisterLines(today.addYears(-5), today.addYears(5)).value();
        QList<QStringList> cells;
        for (const RegisterLine& line : lines)
            cells << RegisterListCells(line);
        return cells;
    }
    QString day(QDate date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }
};

TEST_F(Register, AStayOfThreeListsEachPersonWithTheirOwnFields) {
    const StayKey stay = saveStay(today, today.addDays(2), QStringLiteral("000001"));
    addCompanions(stay);
    const QString in = day(today), out = day(today.addDays(2));
    const QList<QStringList> expected = {
        {in,
         out,
         u"萩の間"_qs,
         u"000001"_qs,
         u"1"_qs,
         u"山田　太郎"_qs,
         u"ヤマダタロウ"_qs,
         u"100-0001"_qs,
         u"東京都千代田区千代田1-1 山田ビル3F"_qs,
         u"03-1234-5678"_qs,
         u"taro@example.jp"_qs,
         {},
         {},
         {},
         {}},
        {in,
         out,
         u"萩の間"_qs,
         u"000001"_qs,
         u"2"_qs,
         u"山田　花子"_qs,
         u"ヤマダハナコ"_qs,
         u"100-0001"_qs,
         u"東京都千代田区千代田1-1"_qs,
         u"090-1111-2222"_qs,
         {},
         {},
         {},
         {},
         {}},
        {in,
         out,
         u"萩の間"_qs,
         u"000001"_qs,
         u"3"_qs,
         u"SMITH　JOHN"_qs,
         {},
         {},
         u"1 Main St, Springfield, IL, USA"_qs,
         {},
         u"john@example.com"_qs,
         u"アメリカ合衆国"_qs,
         u"X12345678"_qs,
         u"有"_qs,
         {}},
    };
    EXPECT_EQ(printed(), expected);
    EXPECT_EQ(db.rows(u"SELECT KOKUSEKI FROM T_KVX_MEIBO WHERE LNO = 3"_qs), QStringList{u"US"_qs});
}

TEST_F(Register, LaterChangesOfTheGuestRecordDoNotChangeThePastRegister) {
    const StayKey stay = saveStay(today.addDays(-3), today.addDays(-1));
    addCompanions(stay);
    const QList<QStringList> before = printed();
    GuestRecord moved = ReadGuest(u"000001"_qs).value();
    moved.adrs1 = u"大阪府"_qs;
    moved.telNo = u"06-0000-0000"_qs;
    ASSERT_TRUE(UpdateGuest(u"000001"_qs, moved));
    // Saving the stay again (a line added, say) writes line 1 only when it is missing.
    StayEntry again;
    again.header.guestId = stay.guestId;
    again.header.repeatGuest = true;
    again.header.surname = u"山田"_qs;
    again.header.checkIn = day(stay.checkIn);
    again.header.checkOut = day(stay.checkOut);
    again.header.usageClassId = u"0"_qs;
    again.headerEdited = true;
    ASSERT_TRUE(SaveStayRecord(again, stay));
    EXPECT_EQ(printed(), before);
    // A new stay takes the guest as the record now stands.
    saveStay(today, today.addDays(1));
    EXPECT_EQ(printed().last().mid(8, 2),
              (QStringList{u"大阪府千代田区千代田1-1 山田ビル3F"_qs, u"06-0000-0000"_qs}));
}

TEST_F(Register, DeletingAStayOrGuestKeepsTheRegisterThreeYearsAndSaysSo) {
    const struct {
        const char* what;
        int checkedOutDaysAgo;
        bool byGuest;
        bool kept;
    } cases[] = {
        {"stay checked out yesterday", 1, false, true},
        {"guest of a stay checked out yesterday", 1, true, true},
        {"stay three years less a day ago", 365 * 3 - 2, false, true},
        {"stay checked out four years ago", 365 * 4, false, false},
        {"guest of a stay four years ago", 365 * 4, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(u"DELETE FROM T_KVX_MEIBO"_qs);
        if (db.rows(u"SELECT COUNT(*) FROM T_KVX_USER"_qs) == QStringList{u"0"_qs})
            db.exec(u"INSERT INTO T_KVX_USER (ID, NAME1, ADRS1, TELNO) VALUES ('000001', '山田', "
                    "'東京都', '03')"_qs);
        const QDate out = today.addDays(-c.checkedOutDaysAgo);
        const StayKey stay = saveStay(out.addDays(-2), out);
        addCompanions(stay);
        const QString image = PassportImagePath(storedImage);
        ASSERT_TRUE(QFileInfo::exists(image));
        std::optional<RegisterRemoval> removal =
            c.byGuest ? DeleteGuestWithStays(stay.guestId) : DeleteStayRecord(stay);
        ASSERT_TRUE(removal);
        EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_RIYOU"_qs), QStringList{u"0"_qs});
        if (c.kept) {
            EXPECT_EQ(removal->kept, 3);
            EXPECT_EQ(RegisterKeptMessage(*removal),
                      u"宿泊者名簿の記載（3名）は削除されず、チェックアウトから3年間（"_qs +
                          day(out.addYears(3)) + u"まで）保存されます。"_qs);
            EXPECT_EQ(db.rows(u"SELECT DISTINCT SAKUJO FROM T_KVX_MEIBO"_qs),
                      QStringList{day(today)});
            EXPECT_TRUE(QFileInfo::exists(image));
        } else {
            EXPECT_EQ(removal->kept, 0);
            EXPECT_EQ(RegisterKeptMessage(*removal), QString());
            EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_MEIBO"_qs), QStringList{u"0"_qs});
            EXPECT_FALSE(QFileInfo::exists(image));
        }
    }
}

TEST_F(Register, TheKeptRegisterOfADeletedGuestIsPrintedAsSuchAndItsIdIsNotGivenAgain) {
    const StayKey stay = saveStay(today.addDays(-2), today);
    addCompanions(stay);
    ASSERT_TRUE(DeleteGuestWithStays(stay.guestId));
    const QList<QStringList> lines = printed();
    ASSERT_EQ(lines.size(), 3);
    for (const QStringList& line : lines)
        EXPECT_EQ(line.last(), u"削除された宿泊（"_qs + day(today) + u"）"_qs);
    // Only the register still names 000001: a new guest must not inherit its lines.
    EXPECT_EQ(NextGuestId(), u"000002"_qs);
    EXPECT_EQ(NewGuestId(), u"000002"_qs);
}

TEST_F(Register, AStayMovedToOtherDatesTakesItsRegisterAlong) {
    const StayKey stay = saveStay(today, today.addDays(1));
    addCompanions(stay);
    StayEntry moved;
    moved.header.guestId = stay.guestId;
    moved.header.repeatGuest = true;
    moved.header.surname = u"山田"_qs;
    moved.header.checkIn = day(today.addDays(1));
    moved.header.checkOut = day(today.addDays(3));
    moved.header.usageClassId = u"0"_qs;
    moved.headerEdited = true;
    const std::optional<StayKey> key = SaveStayRecord(moved, stay).key;
    ASSERT_TRUE(key);
    EXPECT_EQ(LoadRegister(*key).value().size(), 3);
    EXPECT_TRUE(LoadRegister(stay).value().isEmpty());
}

TEST_F(Register, PurgeRemovesTheLinesCheckedOutBeforeTheDateWithTheirCopies) {
    const StayKey old = saveStay(QDate(2020, 5, 1), QDate(2020, 5, 3));
    addCompanions(old);
    const QString oldImage = PassportImagePath(storedImage);
    const StayKey boundary = saveStay(QDate(2021, 1, 9), QDate(2021, 1, 10));
    const StayKey recent = saveStay(today.addDays(-1), today);
    addCompanions(recent);
    ASSERT_TRUE(DeleteStayRecord(boundary)); // older than three years: its lines go with it
    saveStay(QDate(2021, 1, 9), QDate(2021, 1, 10));
    EXPECT_EQ(PurgeRegister(QDate(2021, 1, 10)), 3);
    EXPECT_FALSE(QFileInfo::exists(oldImage));
    EXPECT_EQ(db.rows(u"SELECT CKODATE, COUNT(*) FROM T_KVX_MEIBO GROUP BY CKODATE ORDER BY "
                      "CKODATE"_qs),
              (QStringList{u"2021/01/10|1"_qs, day(today) + u"|3"_qs}));
    EXPECT_TRUE(QFileInfo::exists(PassportImagePath(storedImage)));
    // The stays themselves are not the register's to remove.
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM T_KVX_RIYOU"_qs), QStringList{u"3"_qs});
    EXPECT_EQ(LatestPurgeDate(QDate(2026, 12, 13)), QDate(2023, 12, 13));
}

TEST_F(Register, ADeleteAndAPurgeOnTheSameDayKeepTheLinesThroughTheDayThreeYearsOn) {
    const struct {
        QDate today, checkOut;
        bool kept;
    } cases[] = {
        {QDate(2026, 12, 13), QDate(2023, 12, 13), true},
        {QDate(2026, 12, 14), QDate(2023, 12, 13), false},
        {QDate(2026, 12, 13), QDate(2023, 12, 12), false},
        {QDate(2027, 2, 28), QDate(2024, 2, 29), true},
        {QDate(2027, 3, 1), QDate(2024, 2, 29), false},
        {QDate(2027, 3, 1), QDate(2024, 3, 1), true},
        {QDate(2028, 2, 28), QDate(2025, 2, 28), true},
        {QDate(2028, 2, 29), QDate(2025, 2, 28), false},
        {QDate(2028, 2, 29), QDate(2025, 3, 1), true},
    };
    const auto lines = [&] { return db.rows(u"SELECT COUNT(*) FROM T_KVX_MEIBO"_qs); };
    for (const auto& c : cases) {
        SCOPED_TRACE((day(c.today) + u' ' + day(c.checkOut)).toStdString());
        const QStringList expected{c.kept ? u"1"_qs : u"0"_qs};
        EXPECT_EQ(c.today <= RegisterKeptUntil(c.checkOut), c.kept);
        const auto freshStay = [&] {
            db.exec(u"DELETE FROM T_KVX_MEIBO"_qs);
            db.exec(u"DELETE FROM T_KVX_RIYOU"_qs);
            return saveStay(c.checkOut.addDays(-1), c.checkOut);
        };

        const StayKey stay = freshStay();
        SaveTransaction transaction;
        ASSERT_TRUE(transaction.begin());
        ASSERT_TRUE(KeepRegisterOnStayDelete(transaction, stay, c.today));
        ASSERT_TRUE(transaction.commit());
        EXPECT_EQ(lines(), expected) << "delete";

        freshStay();
        ASSERT_TRUE(PurgeRegister(LatestPurgeDate(c.today)));
        EXPECT_EQ(lines(), expected) << "purge";
    }
}

TEST_F(Register, APassportCopyIsStoredUnderANameThatTellsNothingReadableOnlyByTheInn) {
    const StoredImage stored = StorePassportImage(imageFile());
    ASSERT_TRUE(stored.error.isEmpty()) << stored.error.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}\\.png$"_qs).match(stored.fileName).hasMatch())
        << stored.fileName.toStdString();
    EXPECT_EQ(test::fileMode(PassportImagePath(stored.fileName)), 0600);
    EXPECT_EQ(test::fileMode(PassportFolder()), 0700);
    EXPECT_EQ(test::fileMode(QFileInfo(PassportFolder()).path()), 0700);

    // What is not an image is refused with the reason, and nothing is stored.
    QFile text(db.dir().file(u"passport.jpg"_qs));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image at all");
    text.close();
    for (const QString& bad :
         {text.fileName(), db.dir().file(u"missing.png"_qs), db.dir().path()}) {
        const StoredImage refused = StorePassportImage(bad);
        EXPECT_TRUE(refused.fileName.isEmpty());
        EXPECT_FALSE(refused.error.isEmpty());
    }
    EXPECT_EQ(QDir(PassportFolder()).entryList(QDir::Files).size(), 1);
}

TEST_F(Register, TheCsvCarriesNoImageDataAndKeepsFormulasAsText) {
    const StayKey stay = saveStay(today, today.addDays(1));
    addCompanions(stay);
    db.exec(u"UPDATE T_KVX_MEIBO SET NAME1 = '=HYPERLINK(\"x\")' WHERE LNO = 2"_qs);
    const QByteArray csv = RegisterListCsv(LoadRegisterLines(today, today).value());
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF\"到着日\""));
    EXPECT_FALSE(csv.contains(storedImage.toUtf8()));
    EXPECT_FALSE(csv.contains("PNG"));
    EXPECT_TRUE(csv.contains("\"'=HYPERLINK(\"\"x\"\")"));
    EXPECT_EQ(csv.count("\r\n"), 4);
}

class RegisterOnServer : public ::testing::Test, public RegisterFixture {
protected:
    RegisterOnServer() : RegisterFixture(test::DatabaseHost::Server) {}
};

TEST_F(RegisterOnServer, IsWrittenKeptAndPurgedAsInTheFile) {
    const QDate today = QDate::currentDate();
    const StayKey stay = saveStay(today.addDays(-1), today, u"000001"_qs);
    addCompanions(stay);
    saveStay(today.addYears(-4), today.addYears(-4).addDays(1)); // its lines go with it
    const std::optional<RegisterRemoval> removal = DeleteGuestWithStays(stay.guestId);
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->kept, 3);
    EXPECT_EQ(db.rows(u"SELECT LNO, ROOMNAME, KOKUSEKI, SAKUJO FROM T_KVX_MEIBO ORDER BY LNO"_qs),
              (QStringList{u"1|萩の間||"_qs + today.toString(u"yyyy/MM/dd"_qs),
                           u"2|萩の間||"_qs + today.toString(u"yyyy/MM/dd"_qs),
                           u"3|萩の間|US|"_qs + today.toString(u"yyyy/MM/dd"_qs)}));
    EXPECT_EQ(NextGuestId(), u"000002"_qs);
    EXPECT_EQ(PurgeRegister(today.addDays(1)), 3);
    EXPECT_FALSE(QFileInfo::exists(PassportImagePath(storedImage)));
}

} // namespace
} // namespace kvx
