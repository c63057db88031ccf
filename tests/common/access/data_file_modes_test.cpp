// What kvx writes in its application folder is its account's alone (0600, folders 0700), or
// in a folder the staff share the group's (0660, folders 2770, group kvx), whichever way it
// was written: SQLite, a copy beside the target renamed into place, a file made elsewhere and
// moved in. A folder left open by an earlier version is closed at the next start, told once.
#include "files/saved_file.h"
#include "folder_access_fixture.h"
#include "ini/private_profile.h"
#include "register/passport_images.h"
#include "register/private_files.h"
#include "stays/receipt_issue.h"
#include "support/file_bytes.h"
#include "support/kvxctl_runner.h"
#include "support/postal_fixture.h"
#include "support/scripted_messages.h"
#include "zulcom/app_folder.h"
#include "zulcom/app_folder_start.h"
#include "zulcom/database_backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace kvx {
namespace {

struct Writer {
    const char* what;
    // Writes in the folder (ending with "/") and returns the path of what it wrote; empty
    // after a failed expectation. `elsewhere` is a folder for what the writer starts from.
    std::function<QString(const QString& folder, const QString& elsewhere)> write;
};

// The mode and group of kvx.mde's rollback journal, which lives while a write is under way.
test::FileState journalDuringWrite(const QString& folder) {
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("kvx.mde"));
    EXPECT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "BEGIN; CREATE TABLE T_WRITE(X); INSERT INTO T_WRITE VALUES(1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const test::FileState during =
        test::fileState(QFile::decodeName(path) + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return during;
}

const std::vector<Writer>& writers() {
    static const std::vector<Writer> list = {
        {"MIRALDOS.INI",
         [](const QString& folder, const QString&) {
             QString error;
             const QString ini = folder + QStringLiteral("MIRALDOS.INI");
             EXPECT_TRUE(writeProfileStrings(
                 ini, {{QStringLiteral("SYSTEM"), QStringLiteral("NINSYO"), QStringLiteral("0")}},
                 error))
                 << error.toStdString();
             return ini;
         }},
        {"database made by kvxctl init",
         [](const QString& folder, const QString& elsewhere) {
             const QString postal = test::writePostalFolder(elsewhere + QStringLiteral("postal"));
             const test::CtlRun init = test::runKvxctl(
                 folder, {QStringLiteral("init"), QStringLiteral("--postal"), postal});
             EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
             return folder + QStringLiteral("kvx.mde");
         }},
        {"backup copy",
         [](const QString& folder, const QString&) {
             CloseBackupResult result;
             EXPECT_TRUE(RunCloseBackup(folder, {}, result)) << result.error.toStdString();
             return result.copies.value(0);
         }},
        {"compacted database",
         [](const QString& folder, const QString&) {
             // The close just put the compacted file in place of kvx.mde.
             return folder + QStringLiteral("kvx.mde");
         }},
        {"receipt PDF archived",
         [](const QString&, const QString& elsewhere) {
             const QString rendered = elsewhere + QStringLiteral("rendered.pdf");
             EXPECT_TRUE(test::writeBytes(rendered, "%PDF-1.4"));
             Statement statement;
             statement.stay = {QStringLiteral("000001"), QDate(2024, 5, 1), QDate(2024, 5, 2)};
             statement.receipt = 1;
             return ArchiveReceiptPdf(rendered, {statement});
         }},
        {"register CSV",
         [](const QString& folder, const QString&) {
             const QString register_ = folder + QStringLiteral("output/register");
             EXPECT_TRUE(QDir().mkpath(register_));
             const QString csv = register_ + QStringLiteral("/宿泊者名簿_20240501-20240531.csv");
             QString error;
             EXPECT_TRUE(WritePrivateFile(csv, "\xEF\xBB\xBF到着日\r\n", error))
                 << error.toStdString();
             return csv;
         }},
        {"receipts CSV",
         [](const QString& folder, const QString&) {
             const QString csv = folder + QStringLiteral("output/領収書一覧.csv");
             QString error;
             EXPECT_TRUE(saveFile(csv, "No\r\n", error)) << error.toStdString();
             return csv;
         }},
        {"template copied in",
         [](const QString& folder, const QString& elsewhere) {
             const QString shipped = elsewhere + QStringLiteral("売上集計表.xlsx");
             EXPECT_TRUE(test::writeBytes(shipped, "PK"));
             const QString copied = folder + QStringLiteral("売上集計表.xlsx");
             QString error;
             EXPECT_TRUE(placeFile(shipped, copied, Placing::Copy, error)) << error.toStdString();
             return copied;
         }},
        {"passport copy",
         [](const QString&, const QString& elsewhere) {
             const QString photo = elsewhere + QStringLiteral("passport.png");
             QImage image(40, 30, QImage::Format_RGB32);
             image.fill(Qt::darkBlue);
             EXPECT_TRUE(image.save(photo));
             const StoredImage stored = StorePassportImage(photo);
             EXPECT_TRUE(stored.error.isEmpty()) << stored.error.toStdString();
             return stored.fileName.isEmpty() ? QString() : PassportImagePath(stored.fileName);
         }},
    };
    return list;
}

const QStringList kSubfolders = {QStringLiteral("output"), QStringLiteral("output/receipts"),
                                 QStringLiteral("output/register"), QStringLiteral("register"),
                                 QStringLiteral("register/passports")};

// Every writer in turn in a folder as kvx and kvxctl start on it.
void writeAndCheck(const QString& folder, const test::FileState& file,
                   const test::FileState& subfolder) {
    const AppFolderStart start = BeginAppFolderUse(folder, QCoreApplication::applicationDirPath());
    ASSERT_TRUE(start.refusal.isEmpty()) << start.refusal.toStdString();
    setAppFolder(folder);
    QTemporaryDir elsewhere;
    test::ScriptedMessages messages;
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.what);
        const QString path = writer.write(folder, elsewhere.path() + u'/');
        ASSERT_FALSE(path.isEmpty());
        const test::FileState state = test::fileState(path);
        EXPECT_EQ(state.mode, file.mode) << std::oct << state.mode;
        EXPECT_EQ(state.group, file.group);
    }
    const test::FileState journal = journalDuringWrite(folder);
    EXPECT_EQ(journal.mode, file.mode) << "journal " << std::oct << journal.mode;
    EXPECT_EQ(journal.group, file.group);
    for (const QString& name : kSubfolders) {
        SCOPED_TRACE(name.toStdString());
        const test::FileState state = test::fileState(folder + name);
        EXPECT_EQ(state.mode, subfolder.mode) << std::oct << state.mode;
        EXPECT_EQ(state.group, subfolder.group);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

TEST(DataFileModes, APrivateFolderKeepsEveryFileToItsAccount) {
    test::AccessFolder folder(false);
    ASSERT_FALSE(folder.path().isEmpty()) << folder.error().toStdString();
    const gid_t own = ::getegid();
    writeAndCheck(folder.path(), {0600, own}, {0700, own});
    EXPECT_EQ(test::fileState(folder.path()).mode, mode_t(0700));
}

TEST(DataFileModes, ASharedFolderGivesEveryFileToTheStaffGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make the staff group and give it a folder";
    test::AccessFolder folder(true);
    ASSERT_FALSE(folder.path().isEmpty()) << folder.error().toStdString();
    const gid_t staff = test::staffGroupId();
    ASSERT_NE(staff, gid_t(-1));
    EXPECT_EQ(test::fileState(folder.path()).mode, mode_t(02770));
    writeAndCheck(folder.path(), {0660, staff}, {02770, staff});
}

// A folder an earlier version made open to all: the next start closes it and what it holds
// and says so, the start after says nothing; programs there stay runnable.
TEST(DataFileModes, AFolderSeveralLevelsBelowWhatExistsMayBeMadeOnTheFirstStart) {
    // A new account has no ~/.local/share yet: its first start must not be refused.
    const QTemporaryDir home;
    const mode_t umaskBefore = ::umask(077);
    const AppFolderStart start =
        BeginAppFolderUse(home.path() + QStringLiteral("/.local/share/kvx/"), QString());
    ::umask(umaskBefore);
    EXPECT_EQ(start.refusal, QString());
}

TEST(DataFileModes, AnOpenFolderIsClosedAtTheNextStartAndToldOnce) {
    test::AccessFolder folder(false);
    ASSERT_FALSE(folder.path().isEmpty()) << folder.error().toStdString();
    const QString dir = folder.path();
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("register/passports")));
    const struct {
        const char* name;
        mode_t before;
        mode_t after;
    } entries[] = {
        {"", 0755, 0700},
        {"kvx.mde", 0644, 0600},
        {"kvx240501120000-front.mde", 0664, 0600},
        {"register", 0775, 0700},
        {"register/passports", 0755, 0700},
        {"register/passports/3f9c.jpg", 0644, 0600},
        {"script.sh", 0755, 0755},
    };
    for (const auto& entry : entries) {
        const QString path = dir + QString::fromUtf8(entry.name);
        if (!QFileInfo(path).isDir()) {
            ASSERT_TRUE(test::writeBytes(path, "x"));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), entry.before), 0);
    }
    const QString told =
        QStringLiteral("データフォルダ（%1）を他の利用者から読めないように設定しました。")
            .arg(QDir::cleanPath(dir));

    const test::CtlRun first =
        test::runKvxctl(dir, {QStringLiteral("holidays"), QStringLiteral("2024")});
    EXPECT_EQ(first.err.count(told), 1) << first.err.toStdString();
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(test::fileState(dir + QString::fromUtf8(entry.name)).mode, entry.after);
    }
    const test::CtlRun second =
        test::runKvxctl(dir, {QStringLiteral("holidays"), QStringLiteral("2024")});
    EXPECT_FALSE(second.err.contains(told)) << second.err.toStdString();
}

} // namespace
} // namespace kvx
