// kvxctl import-bookings end to end on the shipped per-booking sample: --dry-run lists every
// booking as 新規 and leaves the database as it was; without it the stays are made; the same
// command again reports 変更なし for each and leaves the file byte for byte as it was. A layout
// or a file that cannot be read exits 1 and writes nothing.
#include "support/ctl_database.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kvx {
namespace {

const QString kShipped = QStringLiteral(KVX_IMPORT_DIR "/");

class ImportBookingsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::InitDatabaseWith(dir, {}));
        ASSERT_TRUE(QDir().mkpath(dir.file(u"import"_qs)));
        for (const QString& name : {u"site-booking.ini"_qs, u"site-booking-sample.csv"_qs})
            ASSERT_TRUE(QFile::copy(kShipped + name, dir.file(u"import/"_qs + name)));
    }
    test::CtlRun run(const QStringList& args) { return test::runKvxctl(dir.path(), args); }
    QByteArray database() { return test::hashOf(dir.file(u"kvx.mde"_qs)); }
    QString sample() { return dir.file(u"import/site-booking-sample.csv"_qs); }

    static QStringList actions(const QString& out) {
        QStringList list;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.contains(u'\t'))
                list << line.section(u'\t', 1, 1);
        }
        return list;
    }

    test::TempAppDir dir;
};

TEST_F(ImportBookingsCommand, DryRunThenWriteThenTheSameFileChangesNothing) {
    const QByteArray before = database();
    const test::CtlRun dry =
        run({u"import-bookings"_qs, sample(), u"--layout"_qs, u"site-booking"_qs, u"--dry-run"_qs});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_EQ(actions(dry.out), QStringList(4, u"新規"_qs)) << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(
        u"2行目\t新規\t楽々トラベル\tRT-1001\t山田 太郎\t2027/01/15-2027/01/17"_qs))
        << dry.out.toStdString();
    EXPECT_EQ(database(), before);

    const test::CtlRun write =
        run({u"import-bookings"_qs, sample(), u"--layout"_qs, u"site-booking"_qs});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    EXPECT_TRUE(write.out.contains(u"4 件の予約を取り込みました。"_qs)) << write.out.toStdString();
    const test::CtlRun stays =
        test::runKvxctl(dir.path(), {u"sql"_qs}, "SELECT COUNT(*) AS N FROM T_KVX_RIYOU\n");
    EXPECT_TRUE(stays.out.contains(u"\n4"_qs)) << stays.out.toStdString();

    const QByteArray written = database();
    const test::CtlRun again =
        run({u"import-bookings"_qs, sample(), u"--layout"_qs, u"site-booking"_qs});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(actions(again.out), QStringList(4, u"変更なし"_qs)) << again.out.toStdString();
    EXPECT_EQ(database(), written);
}

TEST_F(ImportBookingsCommand, WhatCannotBeReadExitsOneAndWritesNothing) {
    ASSERT_TRUE(test::writeBytes(dir.file(u"import/broken.ini"_qs), "[ファイル]\n区切り=,,\n"));
    const QByteArray before = database();
    struct Case {
        QStringList args;
        const char* told;
    } cases[] = {
        {{u"import-bookings"_qs, sample(), u"--layout"_qs, u"none"_qs},
         "取込設定: broken, site-booking"},
        {{u"import-bookings"_qs, sample(), u"--layout"_qs, u"broken"_qs}, "broken.ini の 2 行目"},
        {{u"import-bookings"_qs, dir.file(u"import/site-booking.ini"_qs), u"--layout"_qs,
          u"site-booking"_qs},
         "見出しに「予約サイト」"},
        {{u"import-bookings"_qs, dir.file(u"missing.csv"_qs), u"--layout"_qs, u"site-booking"_qs},
         "を開けません"},
    };
    for (const Case& c : cases) {
        const test::CtlRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.told;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.told))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"何も取り込んでいません"_qs)) << r.err.toStdString();
    }
    EXPECT_EQ(run({u"import-bookings"_qs, sample()}).exitCode, 2);
    EXPECT_EQ(database(), before);
}

} // namespace
} // namespace kvx
