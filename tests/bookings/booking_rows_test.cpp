// A site's list read through its layout: both shipped samples, the encodings, a file that
// cannot be read as a whole, and a row whose field cannot be read or stored.
#include "bookings/booking_rows.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace kvx {
namespace {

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

// One row of the per-booking layout: number, state, name, check-in, check-out, adults, plan.
QString row(const QString& number, const QString& state, const QString& name, const QString& in,
            const QString& out, const QString& adults, const QString& plan) {
    return QStringLiteral("楽々トラベル,%1,%2,%3,,,,,,%4,%5,%6,0,%7,,,\n")
        .arg(number, state, name, in, out, adults, plan);
}

TEST(BookingRows, ShippedPerBookingSampleInUtf8WithBom) {
    const BookingFile file = ReadBookings(kShipped + QStringLiteral("site-booking-sample.csv"),
                                          shippedLayout("site-booking"));
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.bookings.size(), 4);
    const Booking& first = file.bookings[0];
    EXPECT_EQ(first.site, u"楽々トラベル");
    EXPECT_EQ(first.number, u"RT-1001");
    EXPECT_EQ(first.checkIn, QDate(2027, 1, 15));
    EXPECT_EQ(first.checkOut, QDate(2027, 1, 17));
    EXPECT_EQ(first.amount, Currency::fromYen(60000));
    EXPECT_EQ(first.paid, Currency::fromYen(60000));
    EXPECT_EQ(first.note, u"記念日のご旅行, 露天風呂付き客室希望");
    EXPECT_FALSE(file.bookings[1].amount);
    EXPECT_EQ(file.bookings[1].children, 1);
    EXPECT_EQ(file.bookings[2].note, u"到着は19時頃\n夕食は不要");
    EXPECT_EQ(file.bookings[3].line, 6); // after the note's two lines
    EXPECT_EQ(file.bookings[3].name, u"伊藤 \"Ken\" 健");
    for (const Booking& b : file.bookings)
        EXPECT_TRUE(b.problem.isEmpty()) << b.problem.toStdString();
}

TEST(BookingRows, ShippedPerNightSampleInShiftJisMergesTheNights) {
    const BookingFile file = ReadBookings(kShipped + QStringLiteral("site-nightly-sample.csv"),
                                          shippedLayout("site-nightly"));
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.bookings.size(), 2);
    const Booking& two = file.bookings[0];
    EXPECT_EQ(two.site, u"ねっと予約");
    EXPECT_EQ(two.checkIn, QDate(2027, 1, 22));
    EXPECT_EQ(two.checkOut, QDate(2027, 1, 24));
    EXPECT_EQ(two.amount, Currency::fromYen(28000));
    EXPECT_EQ(file.bookings[1].reading, u"ﾀﾅｶ ﾐｻｷ");
    EXPECT_EQ(file.bookings[1].note, u"髙橋様のご紹介"); // a CP932 extension character
}

TEST(BookingRows, PerNightRowsWithAGapOrACancelledNight) {
    BookingLayout layout = shippedLayout("site-nightly");
    layout.encoding = FileEncoding::Utf8;
    const QString heading =
        QStringLiteral("予約番号,状態,代表者氏名,代表者カナ,電話,宿泊日,大人,子供,"
                       "プラン,1泊料金,事前決済,メモ\n");
    const BookingFile file =
        ReadBookingBytes((heading + QStringLiteral("A,新規,甲,,,20270101,2,0,素泊まり,7000,0,\n"
                                                   "A,新規,甲,,,20270103,2,0,素泊まり,7000,0,\n"
                                                   "B,新規,乙,,,20270105,1,0,素泊まり,7000,0,\n"
                                                   "B,取消,乙,,,20270106,1,0,素泊まり,7000,0,\n"
                                                   "C,取消,丙,,,20270107,1,0,素泊まり,7000,0,\n"))
                             .toUtf8(),
                         layout);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.bookings.size(), 3);
    EXPECT_TRUE(file.bookings[0].problem.contains(u"3行目: 宿泊日が続いていません"))
        << file.bookings[0].problem.toStdString();
    EXPECT_EQ(file.bookings[1].checkOut, QDate(2027, 1, 6));
    EXPECT_EQ(file.bookings[1].state, BookingState::New);
    EXPECT_EQ(file.bookings[2].state, BookingState::Cancelled);
}

TEST(BookingRows, AFileThatCannotBeReadGivesNoBookings) {
    const BookingLayout utf8 = shippedLayout("site-booking");
    BookingLayout sjis = utf8;
    sjis.encoding = FileEncoding::ShiftJis;
    const QString good = kHeading + row(u"1"_qs, u"予約"_qs, u"山田 太郎"_qs, u"2027/01/15"_qs,
                                        u"2027/01/16"_qs, u"2"_qs, u"朝食付きプラン"_qs);
    QStringEncoder toSjis("CP932");
    struct Case {
        const char* what;
        QByteArray bytes;
        const BookingLayout& layout;
        const char* told;
    } cases[] = {
        {"Shift_JIS read as UTF-8", toSjis(good), utf8, "UTF-8 で書かれていません"},
        {"UTF-8 read as Shift_JIS", good.toUtf8(), sjis, "Shift_JIS で書かれていません"},
        {"a mapped heading missing", QString(good).replace(u"プラン名"_qs, u"プラン"_qs).toUtf8(),
         utf8, "見出しに「プラン名」（プラン）の列がありません"},
        {"cut in the middle of a row", (good + u"楽々トラベル,2,予約,\"佐藤"_qs).toUtf8(), utf8,
         "3行目: 引用符"},
    };
    for (const Case& c : cases) {
        const BookingFile file = ReadBookingBytes(c.bytes, c.layout);
        EXPECT_TRUE(file.bookings.isEmpty()) << c.what;
        EXPECT_TRUE(file.error.contains(QString::fromUtf8(c.told)))
            << c.what << ": " << file.error.toStdString();
    }
    // The same file in Shift_JIS through a Shift_JIS layout reads.
    const BookingFile read = ReadBookingBytes(toSjis(good), sjis);
    ASSERT_EQ(read.bookings.size(), 1) << read.error.toStdString();
    EXPECT_EQ(read.bookings[0].name, u"山田 太郎");
}

TEST(BookingRows, ARowsUnreadableFieldIsNamedWithTheRow) {
    struct Case {
        QString row;
        const char* problem;
    } cases[] = {
        {row(u"1"_qs, u"予約"_qs, u"山田"_qs, u"2027/13/01"_qs, u"2027/01/16"_qs, u"2"_qs,
             u"朝食付きプラン"_qs),
         "2行目 チェックイン: 「2027/13/01」は日付ではありません"},
        {row(u"1"_qs, u"予約"_qs, u""_qs, u"2027/01/15"_qs, u"2027/01/16"_qs, u"2"_qs,
             u"朝食付きプラン"_qs),
         "2行目 氏名: 氏名がありません"},
        {row(u"1"_qs, u"予約"_qs, u"山田"_qs, u"2027/01/15"_qs, u"2027/01/15"_qs, u"2"_qs,
             u"朝食付きプラン"_qs),
         "2行目 チェックアウト: チェックアウトがチェックインより後ではありません"},
        {row(u"1"_qs, u"予約"_qs, u"山田"_qs, u"2027/01/15"_qs, u"2027/01/16"_qs, u"二"_qs,
             u"朝食付きプラン"_qs),
         "2行目 大人: 「二」は人数・泊数ではありません"},
        {row(u"1"_qs, u"予約"_qs, u"山田"_qs, u"2027/01/15"_qs, u"2027/01/16"_qs, u"2"_qs,
             u"夕食付き"_qs),
         "2行目 プラン: 「夕食付き」は取込設定の [プラン] にありません"},
        {row(u"1"_qs, u"仮予約"_qs, u"山田"_qs, u"2027/01/15"_qs, u"2027/01/16"_qs, u"2"_qs,
             u"朝食付きプラン"_qs),
         "2行目 状態: 「仮予約」は取込設定の [状態] にありません"},
        {u"楽々トラベル,1,予約,山田\n"_qs, "2行目 カナ: この行には 5 列目がありません"},
        {row(u"1"_qs, u"予約"_qs, u"山田"_qs, u"2027/01/15"_qs, u"2027/01/16"_qs, u"2"_qs,
             u"朝食付きプラン"_qs) +
             row(u"1"_qs, u"予約"_qs, u"山田"_qs, u"2027/01/15"_qs, u"2027/01/16"_qs, u"2"_qs,
                 u"朝食付きプラン"_qs),
         "3行目: 予約番号 1 は 2 行目にもあります"},
        // Longer than what stores it, or with a character that would cut the statement.
        {row(QString(10000, u'N'), u"予約"_qs, u"山田"_qs, u"2027/01/15"_qs, u"2027/01/16"_qs,
             u"2"_qs, u"朝食付きプラン"_qs),
         "2行目 予約番号: 長すぎます（10000文字、50文字まで）"},
        {u"楽々トラベル,1,予約,山田,,090-1234-5678-0000-0000,,,,2027/01/15,2027/01/16,2,0,"
         "朝食付きプラン,,,\n"_qs,
         "2行目 電話: 長すぎます（23文字、20文字まで）"},
        {row(u"1"_qs, u"予約"_qs, u"山"_qs + QChar(u'\0') + u"田"_qs, u"2027/01/15"_qs,
             u"2027/01/16"_qs, u"2"_qs, u"朝食付きプラン"_qs),
         "2行目 氏名: 制御文字が含まれています"},
    };
    for (const Case& c : cases) {
        const BookingFile file =
            ReadBookingBytes((kHeading + c.row).toUtf8(), shippedLayout("site-booking"));
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        ASSERT_FALSE(file.bookings.isEmpty());
        EXPECT_TRUE(file.bookings.last().problem.contains(QString::fromUtf8(c.problem)))
            << c.problem << " / " << file.bookings.last().problem.toStdString();
    }
}

TEST(BookingRows, AmountPerNightIsTimesTheNights) {
    BookingLayout layout = shippedLayout("site-booking");
    layout.amountKind = AmountKind::PerNight;
    const BookingFile file = ReadBookingBytes(
        (kHeading + QStringLiteral("楽々トラベル,1,予約,山田,,,,,,2027/01/15,2027/01/18,2,0,"
                                   "朝食付きプラン,\"￥２０，０００\",,\n"))
            .toUtf8(),
        layout);
    ASSERT_EQ(file.bookings.size(), 1);
    EXPECT_EQ(file.bookings[0].amount, Currency::fromYen(60000));
}

} // namespace
} // namespace kvx
