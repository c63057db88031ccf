// The layouts the inn edits: the shipped ones read, and a wrong line (a key or a site's word
// given twice among them) is named with its file and line.
#include "bookings/booking_layout.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kShipped = QStringLiteral(KVX_IMPORT_DIR "/");

// The shipped per-booking layout with `line` put in place of the line beginning with `from`.
QString layoutWith(const QTemporaryDir& dir, const QString& from, const QString& line) {
    QFile shipped(kShipped + QStringLiteral("site-booking.ini"));
    EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(shipped.readAll()).split(u'\n');
    for (QString& l : lines) {
        if (l.startsWith(from))
            l = line;
    }
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join(u'\n').toUtf8());
    return path;
}

TEST(BookingLayout, ShippedLayoutsRead) {
    const LayoutRead booking = ReadBookingLayoutFile(kShipped + QStringLiteral("site-booking.ini"));
    ASSERT_TRUE(booking.layout) << booking.error.toStdString();
    EXPECT_EQ(booking.layout->encoding, FileEncoding::Utf8);
    EXPECT_FALSE(booking.layout->perNight);
    EXPECT_EQ(booking.layout->states.value(QStringLiteral("キャンセル")), BookingState::Cancelled);
    EXPECT_EQ(booking.layout->plans.value(QStringLiteral("【スタンダード】1泊2食付き")).childItem,
              u"000002");

    const LayoutRead nightly = ReadBookingLayoutFile(kShipped + QStringLiteral("site-nightly.ini"));
    ASSERT_TRUE(nightly.layout) << nightly.error.toStdString();
    EXPECT_EQ(nightly.layout->encoding, FileEncoding::ShiftJis);
    EXPECT_TRUE(nightly.layout->perNight);
    EXPECT_EQ(nightly.layout->site, u"ねっと予約");
}

TEST(BookingLayout, AWrongLineIsNamedWithFileAndLine) {
    struct Case {
        const char* from;
        const char* line;
        const char* told; // part of the message
    } cases[] = {
        {"文字コード=", "文字コード=EUC-JP", "5 行目: 文字コードは"},
        {"区切り=", "区切り=,,", "6 行目: 区切りは"},
        {"見出し行=", "見出し行=一", "7 行目: 見出し行は"},
        {"料金=合計", "料金=税込", "10 行目: 料金は"},
        {"予約金項目=", "予約金項目=1", "12 行目: 予約金項目は"},
        {"備考=", "メモ=備考", "31 行目: [列] に「メモ」という項目はありません"},
        {"取消=", "保留=仮予約", "36 行目: [状態] は"},
        {"朝食付きプラン=", "朝食付きプラン=朝食", "40 行目: プランの項目は"},
        {"[状態]", "[状態", "33 行目: 区分の見出しに"},
        {"[プラン]", "プラン", "38 行目: 「項目=値」の形ではありません"},
        {"[プラン]", "[料金表]", "39 行目: [料金表] は取込設定の区分ではありません"},
        {"氏名=", "氏名=", "氏名 の列が設定されていません"},
        {"見出し行=", "見出し行=0", "#番号 で指定してください"},
        {"区切り=", "区切り=\x01", "6 行目: 区切りは"},
        {"備考=", "備考=備考\n予約番号=電話番号", "32 行目: 「予約番号」は 16 行目にもあります"},
        {"[プラン]", "[ファイル]\n区切り=;\n[プラン]", "39 行目: 「区切り」は 6 行目にもあります"},
        {"取消=", "取消=キャンセル,予約", "36 行目: 状態の言葉「予約」は 34 行目にもあります"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = layoutWith(dir, QString::fromUtf8(c.from), QString::fromUtf8(c.line));
        const LayoutRead read = ReadBookingLayoutFile(path);
        EXPECT_FALSE(read.layout) << c.line;
        EXPECT_TRUE(read.error.contains(path)) << read.error.toStdString();
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.told)))
            << c.line << ": " << read.error.toStdString();
    }
}

} // namespace
} // namespace kvx
