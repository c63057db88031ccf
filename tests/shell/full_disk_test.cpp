// Saving on a full disk: every kind of saved file says the disk is full and leaves the old
// file byte for byte as it was; a start on a full disk rewrites nothing and keeps the login.
// One small tmpfs is mounted for the whole program.
#include "files/saved_file.h"
#include "ini/private_profile.h"
#include "register/passport_images.h"
#include "register/private_files.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/small_disk.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"
#include "zulcom/system_settings.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kvx;

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray photoJpeg() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class FullDisk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_disk = new test::SmallDisk; }
    static void TearDownTestSuite() {
        delete s_disk;
        s_disk = nullptr;
    }
    void SetUp() override {
        if (!s_disk->mounted())
            GTEST_SKIP() << "a tmpfs cannot be mounted here (root needed): "
                         << s_disk->why().toStdString();
        setAppFolder(app());
        ASSERT_TRUE(QDir().mkpath(app()));
    }
    void TearDown() override {
        G_DB.reset();
        if (s_disk && s_disk->mounted())
            s_disk->clear();
    }

    static QString app() { return s_disk->path() + QStringLiteral("/旅館"); }
    static QString file(const QString& name) { return app() + u'/' + name; }

    static test::SmallDisk* s_disk;
    test::ScriptedMessages m_messages;
    QTemporaryDir m_elsewhere; // another file system: where sources and PDFs are made
};

test::SmallDisk* FullDisk::s_disk = nullptr;

TEST_F(FullDisk, EverySaveSaysSoAndLeavesTheOldFileAsItWas) {
    const QString full = QStringLiteral("ディスクの空きが不足しています（%1）。");
    const QString passports = app() + QStringLiteral("/register/passports");
    const QString source = m_elsewhere.filePath(QStringLiteral("finished.pdf"));
    const QString photo = m_elsewhere.filePath(QStringLiteral("passport.jpg"));
    ASSERT_TRUE(test::writeBytes(source, QByteArray(256 * 1024, 'p')));
    ASSERT_TRUE(test::writeBytes(photo, photoJpeg()));
    const struct {
        const char* what;
        QString old;                   // the file there before, which must stay as it was
        QString folder;                // named by the message
        std::function<QString()> save; // the error told
    } cases[] = {
        {"settings", file(QStringLiteral("MIRALDOS.INI")), app(),
         [&] {
             QString error;
             EXPECT_FALSE(
                 writeProfileString(file(QStringLiteral("MIRALDOS.INI")), QStringLiteral("SYSTEM"),
                                    QStringLiteral("BACKUP_PATH"), QString(3000, u'b'), &error));
             return error;
         }},
        {"passport copy", passports + QStringLiteral("/0123.jpg"), passports,
         [&] {
             const StoredImage stored = StorePassportImage(photo);
             EXPECT_TRUE(stored.fileName.isEmpty());
             return stored.error;
         }},
        {"register CSV", file(QStringLiteral("宿泊者名簿.csv")), app(),
         [&] {
             QString error;
             EXPECT_FALSE(WritePrivateFile(file(QStringLiteral("宿泊者名簿.csv")),
                                           QByteArray(200 * 1024, 'c'), error));
             return error;
         }},
        {"PDF moved into place", file(QStringLiteral("output.pdf")), app(),
         [&] {
             QString error;
             EXPECT_FALSE(
                 placeFile(source, file(QStringLiteral("output.pdf")), Placing::Move, error));
             EXPECT_TRUE(QFileInfo::exists(source)) << "the rendered PDF is kept for a retry";
             return error;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(c.folder));
        ASSERT_TRUE(test::writeBytes(c.old, QByteArray("[SYSTEM]\nNINSYO=1\nBACKUP_PATH=/bk/\n")));
        const QStringList before = entries(c.folder);
        const QByteArray hash = test::hashOf(c.old);
        s_disk->fill();
        const QString error = c.save();
        EXPECT_TRUE(error.contains(full.arg(c.folder))) << error.toStdString();
        EXPECT_EQ(test::hashOf(c.old), hash);
        EXPECT_EQ(entries(c.folder), before) << "no temporary or empty file is left";
        s_disk->free();
    }
}

TEST_F(FullDisk, AStartRewritesNothingKeepsTheLoginAndSaysTheDiskIsFull) {
    const QString ini = file(QStringLiteral("MIRALDOS.INI"));
    // Written by another folder: the start would change three keys.
    const QByteArray text = "[SYSTEM]\nEXE_PATH=/old/\nREPORT_PATH=/old/\nNINSYO=1\n"
                            "BACKUP_PATH=/backup/\n[DataBase]\nConnectString=old\n";
    ASSERT_TRUE(test::writeBytes(ini, text));
    s_disk->fill();

    QString error;
    EXPECT_FALSE(WriteStartupSettings(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("ディスクの空きが不足しています")))
        << error.toStdString();
    {
        MainMenu menu;
        EXPECT_FALSE(menu.load()) << "no menu opens on a full disk";
    }
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].startsWith(
        QStringLiteral("ディスクの空きが不足しています（%1）。").arg(app())))
        << m_messages.texts()[0].toStdString();
    EXPECT_EQ(test::hashOf(ini), QCryptographicHash::hash(text, QCryptographicHash::Sha256));
    LoadSessionSettings();
    EXPECT_EQ(SystemSettings.NINSYO, u"1");

    // Once there is room the start writes its keys and keeps every other one.
    s_disk->free();
    ASSERT_TRUE(WriteStartupSettings(&error)) << error.toStdString();
    LoadSystemSettings();
    EXPECT_EQ(SystemSettings.NINSYO, u"1");
    EXPECT_EQ(SystemSettings.BACKUP_PATH, u"/backup/");
    EXPECT_EQ(SystemSettings.EXE_PATH, appFolder());
}

} // namespace
