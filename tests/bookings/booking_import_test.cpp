// Taking bookings on a real database: both shipped samples, a second import that writes
// nothing, a change, a cancellation, the refusals, the guests found, a booking paid online, a
// failure in the middle and a list that changed since it was shown.
#include "billing/bill_masters.h"
#include "bookings/booking_import.h"
#include "stays/stay_model.h"
#include "stays/stay_totals.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using test::TestDatabase;

const QString kShipped = QStringLiteral(KVX_IMPORT_DIR "/");

BookingLayout shippedLayout(const char* name) {
    const LayoutRead read =
        ReadBookingLayoutFile(kShipped + QString::fromLatin1(name) + QStringLiteral(".ini"));
    EXPECT_TRUE(read.layout) << read.error.toStdString();
    return read.layout.value_or(BookingLayout());
}

const QString kHeading = QStringLiteral(
    "予約サイト,予約番号,予約状態,宿泊者氏名,宿泊者氏名カナ,電話番号,メールアドレス,郵便番号,"
    "住所,チェックイン日,チェックアウト日,大人人数,子供人数,プラン名,料金合計,事前決済額,備考\n");

struct Row {
    QString number = QStringLiteral("R1");
    QString state = QStringLiteral("予約");
    QString name = QStringLiteral("山田 太郎");
    QString reading = QStringLiteral("ヤマダ タロウ");
    QString telephone = QStringLiteral("090-1234-5678");
    QString checkIn = QStringLiteral("2027/01/15");
    QString checkOut = QStringLiteral("2027/01/17");
    QString adults = QStringLiteral("2");
    QString plan = QStringLiteral("素泊まりプラン");
    QString amount;
    QString paid = QStringLiteral("0");

    QString text() const {
        return QStringList{QStringLiteral("楽々トラベル"),
                           number,
                           state,
                           name,
                           reading,
                           telephone,
                           {},
                           {},
                           {},
                           checkIn,
                           checkOut,
                           adults,
                           QStringLiteral("0"),
                           plan,
                           amount,
                           paid,
                           {}}
                   .join(u',') +
               u'\n';
    }
};

QList<ImportRow> preview(const QList<Row>& rows) {
    QString text = kHeading;
    for (const Row& r : rows)
        text += r.text();
    const BookingLayout layout = shippedLayout("site-booking");
    const BookingFile file = ReadBookingBytes(text.toUtf8(), layout);
    EXPECT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    return PreviewImport(file.bookings, layout).value_or(QList<ImportRow>());
}

// The bookings written; -1 when nothing was.
int apply(const QList<ImportRow>& rows) {
    const ImportWrite write = ApplyImport(rows, shippedLayout("site-booking"));
    return write.outcome == ImportWrite::Outcome::Written ? write.written : -1;
}

QStringList actions(const QList<ImportRow>& rows) {
    QStringList list;
    for (const ImportRow& row : rows)
        list << ImportActionText(row.action);
    return list;
}

int count(TestDatabase& db, const char* table) {
    return db.rows(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
        .value(0)
        .toInt();
}

TEST(BookingImport, ShippedSamplesPreviewWritesNothingThenApplyThenAllUnchanged) {
    for (const char* name : {"site-booking", "site-nightly"}) {
        TestDatabase db;
        const BookingLayout layout = shippedLayout(name);
        const BookingFile file = ReadBookings(
            kShipped + QString::fromLatin1(name) + QStringLiteral("-sample.csv"), layout);
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        const QList<ImportRow> rows = PreviewImport(file.bookings, layout).value();
        for (const ImportRow& row : rows)
            EXPECT_EQ(row.action, ImportAction::New) << ImportRowText(row).toStdString();
        EXPECT_EQ(count(db, "T_KVX_RIYOU"), 0) << name;

        ASSERT_EQ(ApplyImport(rows, layout).written, rows.size()) << name;
        EXPECT_EQ(count(db, "T_KVX_RIYOU"), rows.size()) << name;
        EXPECT_EQ(count(db, "T_KVX_YOYAKUSAKI"), rows.size()) << name;

        const QList<ImportRow> again = PreviewImport(file.bookings, layout).value();
        EXPECT_EQ(actions(again), QStringList(rows.size(), QStringLiteral("変更なし"))) << name;
        EXPECT_FALSE(HasImportWrites(again));
    }
}

TEST(BookingImport, WhatABookingBecomes) {
    TestDatabase db;
    Row r;
    r.plan = QStringLiteral("【スタンダード】1泊2食付き");
    r.amount = QStringLiteral("50001"); // not the item's price, nor even per unit
    r.paid = QStringLiteral("20000");
    ASSERT_EQ(apply(preview({r})), 1);
    EXPECT_EQ(db.rows(u"SELECT ID, KBN, CKIDATE, HAKUSU, CKODATE, IRIKOMI, NINZU1, NINZU2, ROOM "
                      "FROM T_KVX_RIYOU"_qs),
              QStringList{u"000001|0|2027/01/15|2|2027/01/17|楽々トラベル|2|0|"_qs});
    EXPECT_EQ(db.rows(u"SELECT KBN, LNO, KAMOKU, TANKA, SURYO, RYOSYUNO FROM T_KVX_MEISAI "
                      "ORDER BY KBN, LNO"_qs),
              (QStringList{u"1|1|000001|12500|3|1"_qs, u"1|2|000001|12501|1|1"_qs,
                           u"4|1|000001|20000|1|1"_qs}));
    EXPECT_EQ(db.rows(u"SELECT NAME1, NAME2, KANA, TELNO FROM T_KVX_USER"_qs),
              QStringList{u"山田|太郎|ヤマダ タロウ|090-1234-5678"_qs});
    // Its nights are in the room chart's lane: without a room.
    EXPECT_EQ(count(db, "T_KVX_HEYAWARI"), 2);
}

TEST(BookingImport, AChangeMovesDatesAndPersonsAndKeepsTheClerksLines) {
    TestDatabase db;
    Row r;
    r.paid = QStringLiteral("5000");
    ASSERT_EQ(apply(preview({r})), 1);
    // The clerk adds a beer in the stay window.
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_MEISAI VALUES ('000001', #2027/01/15#, #2027/01/17#, "
                        "'2', 1, '000001', 700, 1, 1, NULL, #2026/12/01#, #2026/12/01#)"_qs));

    r.checkIn = QStringLiteral("2027/01/16");
    r.checkOut = QStringLiteral("2027/01/19");
    r.adults = QStringLiteral("3");
    const QList<ImportRow> rows = preview({r});
    ASSERT_EQ(actions(rows), QStringList{u"変更"_qs});
    EXPECT_EQ(rows[0].detail, u"チェックイン 2027/01/15→2027/01/16、チェックアウト "
                              "2027/01/17→2027/01/19、大人 2→3"_qs);
    ASSERT_EQ(apply(rows), 1);
    EXPECT_EQ(db.rows(u"SELECT CKIDATE, HAKUSU, CKODATE, NINZU1 FROM T_KVX_RIYOU"_qs),
              QStringList{u"2027/01/16|3|2027/01/19|3"_qs});
    EXPECT_EQ(db.rows(u"SELECT CKIDATE, KBN, KAMOKU, TANKA, SURYO FROM T_KVX_MEISAI "
                      "ORDER BY KBN"_qs),
              (QStringList{u"2027/01/16|1|000004|7000|9"_qs, u"2027/01/16|2|000001|700|1"_qs,
                           u"2027/01/16|4|000001|5000|1"_qs}));
    EXPECT_EQ(db.rows(u"SELECT CKIDATE, CKODATE FROM T_KVX_YOYAKUSAKI"_qs),
              QStringList{u"2027/01/16|2027/01/19"_qs});
    EXPECT_EQ(actions(preview({r})), QStringList{u"変更なし"_qs});
}

TEST(BookingImport, ACancellationRemovesTheStayUnlessAReceiptIsIssued) {
    for (const bool issued : {false, true}) {
        TestDatabase db;
        Row r;
        ASSERT_EQ(apply(preview({r})), 1);
        if (issued) {
            ASSERT_TRUE(db.exec(u"UPDATE T_KVX_MEISAI SET RYOSYUDT = #2027/01/17#"_qs));
        }
        r.state = QStringLiteral("キャンセル");
        const QList<ImportRow> rows = preview({r});
        ASSERT_EQ(rows.size(), 1);
        if (issued) {
            EXPECT_EQ(rows[0].action, ImportAction::Refused);
            EXPECT_TRUE(rows[0].detail.contains(u"領収書を発行済みのため削除できません"_qs))
                << rows[0].detail.toStdString();
            EXPECT_FALSE(HasImportWrites(rows));
            continue;
        }
        EXPECT_EQ(rows[0].action, ImportAction::Cancel);
        ASSERT_EQ(apply(rows), 1);
        EXPECT_EQ(count(db, "T_KVX_RIYOU"), 0);
        EXPECT_EQ(count(db, "T_KVX_MEISAI"), 0);
        EXPECT_EQ(db.rows(u"SELECT TORIKESI, ID FROM T_KVX_YOYAKUSAKI"_qs),
                  QStringList{u"1|NULL"_qs});
        EXPECT_EQ(actions(preview({r})), QStringList{u"変更なし"_qs});
    }
}

TEST(BookingImport, RefusedBookingsSayWhy) {
    TestDatabase db;
    test::ScriptedMessages messages;
    Row stored;
    Row issued;
    issued.number = QStringLiteral("R2");
    issued.telephone = QStringLiteral("080-2222-3333");
    issued.name = QStringLiteral("川口 次郎");
    Row edited;
    edited.number = QStringLiteral("R3");
    edited.name = QStringLiteral("森 三郎");
    edited.telephone = QStringLiteral("080-4444-5555");
    ASSERT_EQ(apply(preview({stored, issued, edited})), 3);
    ASSERT_TRUE(db.exec(u"UPDATE T_KVX_MEISAI SET RYOSYUDT = #2027/01/17# WHERE ID = '000002'"_qs));
    ASSERT_TRUE(db.exec(u"UPDATE T_KVX_MEISAI SET TANKA = 6000 WHERE ID = '000003'"_qs));
    // Another stay of the first guest where the change would move it.
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_RIYOU (ID, KBN, CKIDATE, HAKUSU, CKODATE) VALUES "
                        "('000001', '1', #2027/03/01#, 1, #2027/03/02#)"_qs));

    Row moved = stored;
    moved.checkIn = QStringLiteral("2027/03/01");
    moved.checkOut = QStringLiteral("2027/03/02");
    Row issuedChanged = issued;
    issuedChanged.adults = QStringLiteral("1");
    Row editedChanged = edited;
    editedChanged.adults = QStringLiteral("1");
    Row badDate;
    badDate.number = QStringLiteral("R4");
    badDate.checkIn = QStringLiteral("2027/02/30");
    Row noName;
    noName.number = QStringLiteral("R5");
    noName.name.clear();
    Row longName;
    longName.number = QStringLiteral("R6");
    longName.name = QStringLiteral("寿限無寿限無五劫の擦り切れ海砂利水魚の 太郎");
    longName.telephone.clear();
    const QList<ImportRow> rows =
        preview({moved, issuedChanged, editedChanged, badDate, noName, longName});
    const char* reasons[] = {
        "日付を移せません（同じ顧客の利用データ 000001 2027/03/01〜2027/03/02 があります）",
        "領収書を発行済みのため変更できません",
        "取り込んだ明細が利用明細入力で変更されているため変更できません",
        "5行目 チェックイン: 「2027/02/30」は日付ではありません",
        "6行目 氏名: 氏名がありません",
        "氏名が長すぎます",
    };
    ASSERT_EQ(rows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i].action, ImportAction::Refused) << i;
        EXPECT_TRUE(rows[i].detail.contains(QString::fromUtf8(reasons[i])))
            << reasons[i] << " / " << rows[i].detail.toStdString();
    }
    EXPECT_FALSE(HasImportWrites(rows));
}

TEST(BookingImport, GuestsAreFoundByTelephoneElseByNameAndReading) {
    TestDatabase db;
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2, KANA, TELNO) VALUES "
                        "('000001', '山田', '太郎', 'ヤマダタロウ', '090-1111-2222')"_qs));
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2, KANA, TELNO) VALUES "
                        "('000002', '佐藤', '花子', 'サトウハナコ', '03-0000-0000')"_qs));
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2, KANA, TELNO) VALUES "
                        "('000003', '鈴木', '一郎', 'スズキイチロウ', '')"_qs));
    struct Case {
        const char* name;
        const char* reading;
        const char* telephone;
        const char* guest; // "" for a new guest
        const char* how;
    } cases[] = {
        {"ヤマダ タロウ", "", "０９０１１１１２２２２", "000001", "電話番号で一致"},
        {"佐藤　花子", "ｻﾄｳ ﾊﾅｺ", "", "000002", "氏名とカナで一致"},
        {"佐藤 花子", "さとう はなこ", "03-0000-0000", "000002", "電話番号で一致"},
        {"佐藤 花子", "サトウハナコ", "03-9999-9999", "", "新しい顧客"},
        {"鈴木 一郎", "すずき いちろう", "045-000-0000", "000003", "氏名とカナで一致"},
        {"鈴木 一郎", "", "", "", "新しい顧客"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Row r;
        r.number = QStringLiteral("G%1").arg(++n);
        r.name = QString::fromUtf8(c.name);
        r.reading = QString::fromUtf8(c.reading);
        r.telephone = QString::fromUtf8(c.telephone);
        const QList<ImportRow> rows = preview({r});
        ASSERT_EQ(rows.size(), 1);
        ASSERT_EQ(rows[0].action, ImportAction::New) << rows[0].detail.toStdString();
        EXPECT_EQ(rows[0].entry->header.guestId, QString::fromUtf8(c.guest)) << c.name;
        EXPECT_TRUE(rows[0].detail.contains(QString::fromUtf8(c.how)))
            << c.name << ": " << rows[0].detail.toStdString();
    }
}

TEST(BookingImport, OnePersonNewInTheFileBecomesOneGuest) {
    TestDatabase db;
    Row first;
    Row second;
    second.number = QStringLiteral("R2");
    second.checkIn = QStringLiteral("2027/05/01");
    second.checkOut = QStringLiteral("2027/05/02");
    const QList<ImportRow> rows = preview({first, second});
    EXPECT_TRUE(rows[1].detail.contains(u"2行目の予約と同じ電話番号"_qs))
        << rows[1].detail.toStdString();
    ASSERT_EQ(apply(rows), 2);
    EXPECT_EQ(db.rows(u"SELECT ID, KBN FROM T_KVX_RIYOU ORDER BY CKIDATE"_qs),
              (QStringList{u"000001|0"_qs, u"000001|1"_qs}));
    EXPECT_EQ(count(db, "T_KVX_USER"), 1);
}

TEST(BookingImport, ABookingPaidOnlineLeavesNothingToPay) {
    TestDatabase db;
    Row r;
    r.adults = QStringLiteral("1");
    r.checkOut = QStringLiteral("2027/01/16");
    // 7,000 yen, 10 % tax and 150 yen bath tax for the one night.
    r.paid = QStringLiteral("7850");
    ASSERT_EQ(apply(preview({r})), 1);
    const StayKey key{u"000001"_qs, QDate(2027, 1, 15), QDate(2027, 1, 16)};
    const StayModel model = LoadStayModel(key).value();
    const StayTotals totals =
        ComputeStayTotals(model.lines, StayBillFacts(model.header), ReadBillMasters().value())
            .value();
    ASSERT_TRUE(totals.receipts[0]);
    EXPECT_EQ(totals.receipts[0]->grandTotal, Currency());
}

// Three bookings: two of a guest on file, the third of a new guest.
QList<Row> threeBookings(TestDatabase& db) {
    EXPECT_TRUE(db.exec(u"INSERT INTO T_KVX_USER (ID, NAME1, NAME2, KANA, TELNO) VALUES "
                        "('000001', '山田', '太郎', 'ヤマダタロウ', '090-1234-5678')"_qs));
    QList<Row> bookings(3);
    for (int i = 0; i < 3; ++i) {
        bookings[i].number = QStringLiteral("R%1").arg(i);
        bookings[i].checkIn = QStringLiteral("2027/0%1/01").arg(i + 1);
        bookings[i].checkOut = QStringLiteral("2027/0%1/02").arg(i + 1);
    }
    bookings[2].telephone = QStringLiteral("080-0000-1111");
    bookings[2].name = QStringLiteral("新井 花");
    return bookings;
}

void expectNothingWritten(TestDatabase& db) {
    EXPECT_EQ(count(db, "T_KVX_RIYOU"), 0);
    EXPECT_EQ(count(db, "T_KVX_MEISAI"), 0);
    EXPECT_EQ(count(db, "T_KVX_HEYAWARI"), 0);
    EXPECT_EQ(count(db, "T_KVX_YOYAKUSAKI"), 0);
    EXPECT_EQ(count(db, "T_KVX_USER"), 1);
}

TEST(BookingImport, AFailureInTheMiddleWritesNothing) {
    TestDatabase db;
    test::ScriptedMessages messages;
    const QList<ImportRow> rows = preview(threeBookings(db));
    ASSERT_EQ(actions(rows), QStringList(3, u"新規"_qs));
    // The third booking's new guest cannot be written, after the first two stays were.
    ASSERT_TRUE(db.exec(u"CREATE TRIGGER FAIL_NEW_GUEST BEFORE INSERT ON T_KVX_USER "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_qs));
    EXPECT_EQ(ApplyImport(rows, shippedLayout("site-booking")).outcome,
              ImportWrite::Outcome::Failed);
    EXPECT_FALSE(messages.shown().isEmpty());
    expectNothingWritten(db);
}

// What is written is the list shown: a stay entered or the same list taken by another terminal
// since the preview makes the write give back the list as it is now, with nothing written.
TEST(BookingImport, AListThatChangedSinceItWasShownIsGivenBackNotWritten) {
    TestDatabase db;
    const QList<Row> bookings = threeBookings(db);
    const QList<ImportRow> shown = preview(bookings);
    ASSERT_EQ(actions(shown), QStringList(3, u"新規"_qs));
    // Another terminal enters the second stay ...
    ASSERT_TRUE(db.exec(u"INSERT INTO T_KVX_RIYOU (ID, KBN, CKIDATE, HAKUSU, CKODATE) VALUES "
                        "('000001', '1', #2027/02/01#, 1, #2027/02/02#)"_qs));
    ImportWrite write = ApplyImport(shown, shippedLayout("site-booking"));
    EXPECT_EQ(write.outcome, ImportWrite::Outcome::ChangedMeanwhile);
    EXPECT_EQ(actions(write.rows), (QStringList{u"新規"_qs, u"不可"_qs, u"新規"_qs}));
    EXPECT_EQ(count(db, "T_KVX_RIYOU"), 1);
    EXPECT_EQ(count(db, "T_KVX_YOYAKUSAKI"), 0);
    ASSERT_TRUE(db.exec(u"DELETE FROM T_KVX_RIYOU"_qs));

    // ... or takes the same list.
    ASSERT_EQ(apply(preview(bookings)), 3);
    const QStringList stays = db.rows(u"SELECT * FROM T_KVX_RIYOU"_qs);
    write = ApplyImport(shown, shippedLayout("site-booking"));
    EXPECT_EQ(write.outcome, ImportWrite::Outcome::ChangedMeanwhile);
    EXPECT_EQ(actions(write.rows), QStringList(3, u"変更なし"_qs));
    EXPECT_EQ(db.rows(u"SELECT * FROM T_KVX_RIYOU"_qs), stays);
    EXPECT_EQ(count(db, "T_KVX_USER"), 2);
    EXPECT_EQ(count(db, "T_KVX_YOYAKUSAKI"), 3);
}

} // namespace
} // namespace kvx
