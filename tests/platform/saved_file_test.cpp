// A folder the user may not write: saving says so by the folder's name and leaves the old
// file, and printing to it is refused as the folder's fault before LibreOffice runs.
#include "files/saved_file.h"
#include "spreadsheet/spreadsheet_printer.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

using namespace kvx;

namespace {

constexpr uid_t kNobody = 65534;

// File access as an ordinary user for this thread; root passes every permission check.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : m_previous(uid_t(::setfsuid(kNobody))) {}
    ~AsOrdinaryUser() { ::setfsuid(m_previous); }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    uid_t m_previous;
};

TEST(SavedFile, AFolderWithoutWritePermissionIsNamedAndTheOldFileKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Under /tmp itself: the test's own temporary folder is closed to other users.
    QTemporaryDir dir(QStringLiteral("/tmp/kvx-permission-XXXXXX"));
    const QString locked = dir.filePath(QStringLiteral("output"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Group and others alike: root's groups still count for the ordinary user.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions enter = QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions read = QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), owner | enter));
    ASSERT_TRUE(QFile::setPermissions(locked, owner | enter | read));
    const QString old = locked + QStringLiteral("/kept.csv");
    ASSERT_TRUE(test::writeBytes(old, "old"));
    const QString finished = dir.filePath(QStringLiteral("finished.pdf"));
    ASSERT_TRUE(test::writeBytes(finished, "%PDF"));
    ASSERT_TRUE(QFile::setPermissions(finished, QFile::ReadOwner | read));
    const QString denied = QStringLiteral("フォルダ（%1）に書き込む権限がありません。").arg(locked);

    test::ScriptedMessages messages;
    {
        AsOrdinaryUser nobody;
        QString saved, placed;
        EXPECT_FALSE(saveFile(old, "new", saved));
        EXPECT_FALSE(placeFile(finished, old, Placing::Copy, placed));
        EXPECT_EQ(saved, denied);
        EXPECT_EQ(placed, denied);

        // A LibreOffice that is not there would be named had the printout got that far.
        SpreadsheetPrinter printer(dir.path());
        printer.setOfficeProgram(QStringLiteral("/nonexistent/soffice"));
        EXPECT_TRUE(printer.renderPdf(finished).isEmpty());
    }
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(denied)) << messages.texts()[0].toStdString();
    EXPECT_FALSE(messages.texts()[0].contains(u"LibreOffice")) << messages.texts()[0].toStdString();
}

} // namespace
