// The 予約取込 window by keys on a real database: the shipped sample typed into the file field
// and read into the preview, written on F5 only after yes, read again as 変更なし with F5
// refusing; a refused row marked; a list that changed underneath not written; and every file
// or layout that cannot be read told with the reader's own words, with nothing written.
#include "bookings/booking_import_window.h"
#include "grid/grid.h"
#include "support/file_bytes.h"
#include "support/key_input.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kShipped = QStringLiteral(KVX_IMPORT_DIR "/");
constexpr int kResultColumn = 2;
constexpr int kNameColumn = 5;
constexpr int kDetailColumn = 11;

class BookingImportWindowTest : public ::testing::Test {
protected:
    BookingImportWindowTest() : previousFolder(appFolder()) {
        setAppFolder(db.dir().path());
        QDir().mkpath(BookingLayoutFolder());
        for (const char* name : {"site-booking.ini", "site-nightly.ini"})
            QFile::copy(kShipped + QLatin1String(name),
                        BookingLayoutFolder() + QLatin1String(name));
        // A layout the inn has spoilt: a key of no section.
        test::writeBytes(BookingLayoutFolder() + u"壊れた設定.ini"_qs,
                         QByteArray("[ファイル]\n文字コード=EUC\n[列]\n氏名=氏名\n"));
        window = std::make_unique<BookingImportWindow>();
        EXPECT_TRUE(test::waitForActive(*window));
    }
    ~BookingImportWindowTest() override { setAppFolder(previousFolder); }

    // The layout chosen with the arrow keys, Enter on to the file field, the path typed,
    // Enter reads.
    void readWith(const QString& layout, const QString& path) {
        window->layoutChooser()->setFocus();
        test::press(Qt::Key_Home);
        for (int i = 0; i < 5 && window->layoutChooser()->currentText() != layout; ++i)
            test::press(Qt::Key_Down);
        ASSERT_EQ(window->layoutChooser()->currentText(), layout);
        test::press(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), window->fileField());
        window->fileField()->selectAll();
        test::typeText(path);
        test::press(Qt::Key_Return);
    }
    QStringList shown(int column) const {
        QStringList cells;
        for (int row = 1; row <= window->preview()->MaxRows(); ++row)
            cells << window->preview()->GetText(column, row);
        return cells;
    }
    QStringList stored() {
        return db.rows(u"SELECT ID, CKIDATE, CKODATE, NINZU1, NINZU2, IRIKOMI FROM T_KVX_RIYOU "
                       "ORDER BY CKIDATE"_qs) +
               db.rows(u"SELECT SITE, YOYAKUNO FROM T_KVX_YOYAKUSAKI ORDER BY YOYAKUNO"_qs);
    }
    QString file(const QString& name) const { return db.dir().file(name); }

    test::TestDatabase db;
    test::ScriptedMessages messages;
    QString previousFolder;
    std::unique_ptr<BookingImportWindow> window;
};

TEST_F(BookingImportWindowTest, TheSampleIsPreviewedWrittenOnYesAndThenUnchanged) {
    EXPECT_EQ(QApplication::focusWidget(), window->layoutChooser());
    EXPECT_EQ(window->layoutChooser()->count(), 3);
    readWith(u"site-booking"_qs, kShipped + u"site-booking-sample.csv"_qs);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(shown(kResultColumn), QStringList(4, u"新規"_qs));
    EXPECT_EQ(shown(kNameColumn), (QStringList{u"山田 太郎"_qs, u"佐藤 花子"_qs, u"鈴木 一郎"_qs,
                                               uR"(伊藤 "Ken" 健)"_qs}));
    EXPECT_EQ(window->preview()->GetText(6, 1), u"2027/01/15〜01/17"_qs);
    EXPECT_EQ(window->preview()->GetText(7, 2), u"大人2 子供1"_qs);
    EXPECT_EQ(window->preview()->GetText(9, 1), u"60,000"_qs);
    EXPECT_EQ(shown(kDetailColumn), QStringList(4, u"新しい顧客"_qs));
    EXPECT_EQ(window->countLine()->text(), u"新規 4件 変更 0件 取消 0件 変更なし 0件 不可 0件"_qs);

    // No, the answer a stray Enter gives, writes nothing.
    messages.answer(MsgResult::No);
    test::press(Qt::Key_F5);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text,
              u"新規 4件 変更 0件 取消 0件 を取り込みます。\nよろしいですか？"_qs);
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown()[0].defaultButton, 1);
    EXPECT_TRUE(stored().isEmpty());

    messages.clear();
    messages.answer(MsgResult::Yes);
    test::press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().value(1), u"4件の予約を取り込みました。"_qs);
    const QStringList written = stored();
    EXPECT_EQ(written.mid(0, 4),
              (QStringList{u"000001|2027/01/15|2027/01/17|2|0|楽々トラベル"_qs,
                           u"000002|2027/01/20|2027/01/21|2|1|楽々トラベル"_qs,
                           u"000003|2027/02/01|2027/02/03|1|0|ゆこうネット"_qs,
                           u"000004|2027/02/10|2027/02/11|1|0|ゆこうネット"_qs}));
    EXPECT_EQ(written.size(), 8);
    EXPECT_TRUE(window->changed());
    // The preview shows the list as it stands now.
    EXPECT_EQ(shown(kResultColumn), QStringList(4, u"変更なし"_qs));

    messages.clear();
    window->fileField()->setFocus();
    test::press(Qt::Key_F3);
    EXPECT_EQ(shown(kResultColumn), QStringList(4, u"変更なし"_qs));
    EXPECT_EQ(window->countLine()->text(), u"新規 0件 変更 0件 取消 0件 変更なし 4件 不可 0件"_qs);
    test::press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList{u"取り込む予約がありません（変更なし 4件 不可 0件）。"_qs});
    EXPECT_EQ(stored(), written);

    // Another file named: the preview of the last one is gone and cannot be written.
    messages.clear();
    window->fileField()->setFocus();
    test::typeText(u"x"_qs);
    EXPECT_EQ(window->preview()->MaxRows(), 0);
    EXPECT_TRUE(window->countLine()->text().isEmpty());
    test::press(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{u"先に予約一覧を読み込んでください（読込 F3）。"_qs});

    test::press(Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), FunctionKeyForm::Changed);
}

TEST_F(BookingImportWindowTest, ARefusedRowIsMarkedAndLeftOut) {
    QFile sample(kShipped + u"site-booking-sample.csv"_qs);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray heading = sample.readLine();
    test::writeBytes(file(u"list.csv"_qs),
                     heading + "楽々トラベル,RT-1,予約,山田 太郎,ヤマダ タロウ,090-1234-5678,,,,"
                               "2027/01/15,2027/01/17,2,0,素泊まりプラン,,0,\n"
                               "楽々トラベル,RT-2,予約,川口 次郎,カワグチ ジロウ,080-2222-3333,,,,"
                               "2027/02/30,2027/03/02,2,0,素泊まりプラン,,0,\n");
    readWith(u"site-booking"_qs, file(u"list.csv"_qs));
    EXPECT_EQ(shown(kResultColumn), (QStringList{u"新規"_qs, u"×不可"_qs}));
    EXPECT_TRUE(window->preview()->GetText(kDetailColumn, 2).contains(u"2027/02/30"_qs));
    EXPECT_EQ(window->preview()->foreColor(kNameColumn, 2), QColor(Qt::darkRed));
    EXPECT_EQ(window->countLine()->text(), u"新規 1件 変更 0件 取消 0件 変更なし 0件 不可 1件"_qs);
    // The refused row's reason in full below the list.
    window->preview()->setFocus();
    test::press(Qt::Key_Down);
    EXPECT_TRUE(window->detailLine()->text().contains(window->preview()->GetText(kDetailColumn, 2)))
        << window->detailLine()->text().toStdString();

    messages.answer(MsgResult::Yes);
    test::press(Qt::Key_F5);
    EXPECT_EQ(messages.texts().value(0), u"新規 1件 変更 0件 取消 0件 を取り込みます。\n"
                                         "不可の 1件は取り込みません。\nよろしいですか？"_qs);
    EXPECT_EQ(db.rows(u"SELECT YOYAKUNO FROM T_KVX_YOYAKUSAKI"_qs), QStringList{u"RT-1"_qs});
}

// What the clerk saw is what is written: a list taken meanwhile (by kvxctl, another terminal)
// is shown again, not written twice.
TEST_F(BookingImportWindowTest, AListTakenMeanwhileIsShownAgainNotWritten) {
    const QString sample = kShipped + u"site-booking-sample.csv"_qs;
    readWith(u"site-booking"_qs, sample);
    ASSERT_EQ(shown(kResultColumn), QStringList(4, u"新規"_qs));
    const BookingLayout layout = ReadBookingLayout(u"site-booking"_qs).layout.value();
    const auto rows = PreviewImport(ReadBookings(sample, layout).bookings, layout);
    ASSERT_EQ(ApplyImport(rows.value(), layout).written, 4);
    const QStringList before = stored();

    messages.answer(MsgResult::Yes);
    test::press(Qt::Key_F5);
    EXPECT_TRUE(messages.texts().value(1).startsWith(u"読み込んだ後にデータが変わりました。"_qs))
        << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(shown(kResultColumn), QStringList(4, u"変更なし"_qs));
    EXPECT_EQ(stored(), before);
}

TEST_F(BookingImportWindowTest, WhatCannotBeReadIsToldInTheReadersWordsAndNothingIsWritten) {
    QFile sample(kShipped + u"site-booking-sample.csv"_qs);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray utf8 = sample.readAll();
    const QString text = QStringDecoder(QStringDecoder::Utf8)(utf8);
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 151 + 7) % 256);
    const struct {
        const char* what;
        const char16_t* layout;
        const char16_t* name;
        std::optional<QByteArray> bytes; // none: the file is not there
        const char16_t* told;            // a part of the reader's message
    } cases[] = {
        {"missing", u"site-booking", u"ない.csv", std::nullopt, u"を開けません"},
        {"empty", u"site-booking", u"empty.csv", QByteArray(), u"見出しの行"},
        {"binary", u"site-booking", u"image.csv", binary, u"UTF-8"},
        {"Shift_JIS for UTF-8", u"site-booking", u"sjis.csv",
         QStringEncoder("Shift_JIS")(text.mid(1)), u"UTF-8"},
        {"cut in a quoted field", u"site-booking", u"cut.csv", utf8.left(utf8.indexOf("記念日")),
         u"行目"},
        {"a heading missing", u"site-booking", u"headings.csv",
         QByteArray("予約サイト,予約番号\n楽々トラベル,1\n"), u"見出しに"},
        {"spoilt layout", u"壊れた設定", u"list.csv", utf8, u"壊れた設定.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const QString path = file(QString::fromUtf16(c.name));
        if (c.bytes) {
            ASSERT_TRUE(test::writeBytes(path, *c.bytes));
        }
        readWith(QString::fromUtf16(c.layout), path);
        // The reader's own message, whole, in the one message shown.
        const LayoutRead layout = ReadBookingLayout(QString::fromUtf16(c.layout));
        const QString error =
            layout.layout ? ReadBookings(path, *layout.layout).error : layout.error;
        ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf16(c.told))) << error.toStdString();
        EXPECT_TRUE(messages.texts()[0].contains(error)) << messages.texts()[0].toStdString();
        EXPECT_TRUE(messages.texts()[0].contains(u"何も取り込んでいません"_qs));
        EXPECT_EQ(window->preview()->MaxRows(), 0);
        test::press(Qt::Key_F5);
        EXPECT_EQ(messages.shown().size(), 2);
        EXPECT_TRUE(stored().isEmpty());
    }
}

} // namespace
} // namespace kvx
