// The restore window: the list of copies, the restore with its messages, and the session
// released while it is open and back when it closes without a restore.
#include "shell/restore_window.h"
#include "shell/startup.h"
#include "shell/ui/shell_fixture.h"
#include "support/sample_database.h"
#include "zulcom/database_backup.h"
#include "zulcom/session_state.h"

#include <QListWidget>
#include <QLockFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace kvx {
namespace {

class RestoreWindowTest : public test::ShellWindowTest {
protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        writeIni(QStringLiteral("[SYSTEM]\nBACKUP_PATH=%1\n").arg(backups()));
        LoadSessionSettings();
        ASSERT_TRUE(m_db.exec(QStringLiteral("INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, "
                                             "PASSWORD) VALUES ('Sato', 'x', 0, 'p')")));
    }
    // A copy of the database as it is now, in the backup folder.
    void backUpAs(const QString& name) const { ASSERT_TRUE(QFile::copy(live(), backups() + name)); }
    void writeFile(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QStringList lines(RestoreWindow& window, const char16_t* list) {
        QStringList texts;
        auto* widget = window.findChild<QListWidget*>(QString::fromUtf16(list));
        for (int i = 0; i < widget->count(); ++i)
            texts << widget->item(i)->text();
        return texts;
    }
    static void choose(RestoreWindow& window, int line) {
        window.findChild<QListWidget*>(QStringLiteral("LS_DATALIST"))->setCurrentRow(line);
    }
    static QPushButton* key(RestoreWindow& window, int index) {
        return window.findChild<QPushButton*>(QStringLiteral("BT_FUNCXXXX_%1").arg(index));
    }
    static QStringList staff() {
        return test::queryFile(app() + QStringLiteral("kvx.mde"),
                               QStringLiteral("SELECT NAME FROM T_KVX_SYAIN ORDER BY NAME"));
    }
    static QString app() { return appFolder(); }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(RestoreWindowTest, ListsTheCopiesNewestFirst) {
    backUpAs(QStringLiteral("kvx240531183015.mde"));
    backUpAs(QStringLiteral("kvx240601090000.mde"));
    backUpAs(QStringLiteral("abc250101000000.mde")); // another prefix, same positions
    backUpAs(QStringLiteral("kvx.mde"));
    backUpAs(QStringLiteral("kvxtemp.mde"));
    backUpAs(QStringLiteral("kvx240701000000.mde.part"));
    RestoreWindow window(true);
    EXPECT_EQ(window.windowTitle(), u"データ復元");
    EXPECT_FALSE(G_DB->connection());

    EXPECT_EQ(lines(window, u"LS_DATALIST"),
              (QStringList{u"24年06月01日 09:00:00"_qs, u"24年05月31日 18:30:15"_qs,
                           u"25年01月01日 00:00:00"_qs}));
    EXPECT_EQ(lines(window, u"LS_DATALST2"),
              (QStringList{u"kvx240601090000.mde"_qs, u"kvx240531183015.mde"_qs,
                           u"abc250101000000.mde"_qs}));
    EXPECT_TRUE(window.findChild<QListWidget*>(QStringLiteral("LS_DATALST2"))->isHidden());
    EXPECT_EQ(key(window, 0)->text(), u"復旧(F1)");
    EXPECT_EQ(key(window, 11)->text(), u"終了(F12)");
}

// The copies of closes, newest first: each copy a line of its own, two in one second too.
TEST_F(RestoreWindowTest, ListsTheCopiesOfTheCloseSequence) {
    G_DB.reset();
    QStringList names;
    for (int close = 0; close < 2; ++close) {
        CloseBackupResult result;
        ASSERT_TRUE(RunCloseBackup(app(), backups(), result)) << result.error.toStdString();
        for (const QString& copy : result.copies)
            names << QFileInfo(copy).fileName();
    }
    std::sort(names.begin(), names.end(), std::greater<>());
    RestoreWindow window(true);
    EXPECT_EQ(lines(window, u"LS_DATALST2"), names);
}

TEST_F(RestoreWindowTest, NothingChosenAsksForAChoiceAndTheF1KeyDoesNothing) {
    backUpAs(QStringLiteral("kvx240531183015.mde"));
    RestoreWindow window(true);
    window.show();
    QTest::keyClick(window.findChild<QListWidget*>(QStringLiteral("LS_DATALIST")), Qt::Key_F1);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    key(window, 0)->click();
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text, u"復元元データを選択してください。");
    EXPECT_EQ(m_messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(RestoreWindowTest, RestorePutsTheCopyBackAndEnds) {
    backUpAs(QStringLiteral("kvx240531183015.mde"));
    ASSERT_TRUE(m_db.exec(QStringLiteral(
        "INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) VALUES ('Ito', 'y', 0, 'p')")));
    RestoreWindow window(true);
    window.show();
    choose(window, 0);
    key(window, 0)->click();

    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text,
              u"データの復元が終了しました。本システムを起動しなおしてください。");
    EXPECT_EQ(m_messages.shown()[0].icon, MsgIcon::None);
    EXPECT_EQ(window.result(), RestoreWindow::Restored);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(staff(), QStringList{u"Sato"_qs});
    EXPECT_EQ(test::integrityOf(live()), u"ok");
    // The program is about to end: the session stays released.
    EXPECT_FALSE(G_DB->connection());
}

// A copy that cannot be put back is told; the live file and the program go on as they were.
TEST_F(RestoreWindowTest, BrokenCopyIsRefusedAndTheSessionComesBack) {
    writeFile(backups() + QStringLiteral("kvx240531183015.mde"), QByteArray(4096, 'x'));
    RestoreWindow window(true);
    window.show();
    choose(window, 0);
    key(window, 0)->click();

    ASSERT_EQ(m_messages.shown().size(), 1);
    const MessageRequest& message = m_messages.shown()[0];
    EXPECT_TRUE(message.text.startsWith(
        u"データの復元に失敗しました。現在のデータはそのまま残っています。\r\n"))
        << message.text.toStdString();
    // The backup folder ends with "/": the path has one separator before the name.
    EXPECT_TRUE(message.text.contains(backups() + QStringLiteral("kvx240531183015.mde")))
        << message.text.toStdString();
    EXPECT_FALSE(message.text.contains(QStringLiteral("//kvx")));
    EXPECT_EQ(message.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(staff(), QStringList{u"Sato"_qs});

    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(G_DB->connection());
    EXPECT_EQ(m_db.rows(QStringLiteral("SELECT NAME FROM T_KVX_SYAIN")), QStringList{u"Sato"_qs});
}

// Only kvx's database goes back: another program's file is refused, the live one stays.
TEST_F(RestoreWindowTest, FileOfAnotherProgramIsRefused) {
    ASSERT_TRUE(test::execOnFile(backups() + QStringLiteral("kvx240531183015.mde"),
                                 QStringLiteral("CREATE TABLE photos (id, taken DATE)")));
    const QByteArray before = bytesOf(live());
    RestoreWindow window(true);
    window.show();
    choose(window, 0);
    key(window, 0)->click();

    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.shown()[0].text.startsWith(
        u"データの復元に失敗しました。現在のデータはそのまま残っています。\r\n"));
    EXPECT_TRUE(m_messages.shown()[0].text.contains(u"kvx のデータベースではありません"_qs))
        << m_messages.shown()[0].text.toStdString();
    EXPECT_EQ(bytesOf(live()), before);
    EXPECT_EQ(QDir(backups()).entryList(QDir::Files), QStringList{u"kvx240531183015.mde"_qs});
}

// The replaced file is kept among the copies and listed with its mark; putting it back
// undoes the restore.
TEST_F(RestoreWindowTest, ReplacedFileIsListedAndCanBePutBack) {
    backUpAs(QStringLiteral("kvx240531183015.mde"));
    ASSERT_TRUE(m_db.exec(QStringLiteral(
        "INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) VALUES ('Ito', 'y', 0, 'p')")));
    {
        RestoreWindow window(true);
        choose(window, 0);
        key(window, 0)->click();
        ASSERT_EQ(window.result(), RestoreWindow::Restored);
    }
    EXPECT_EQ(staff(), QStringList{u"Sato"_qs});
    RestoreWindow window(true);
    const QStringList shown = lines(window, u"LS_DATALIST");
    const QStringList names = lines(window, u"LS_DATALST2");
    ASSERT_EQ(names.size(), 2);
    const qsizetype kept =
        names.indexOf(QRegularExpression(QStringLiteral("^kvx\\d{12}-復元前\\.mde$")));
    ASSERT_GE(kept, 0) << names.join(u' ').toStdString();
    EXPECT_TRUE(shown[kept].endsWith(u" 復元前"_qs)) << shown[kept].toStdString();
    EXPECT_EQ(shown[1 - kept], u"24年05月31日 18:30:15"_qs);

    m_messages.clear();
    choose(window, int(kept));
    key(window, 0)->click();
    EXPECT_EQ(window.result(), RestoreWindow::Restored);
    EXPECT_EQ(staff(), (QStringList{u"Ito"_qs, u"Sato"_qs}));
}

// A copy of the program that does not own the database may restore only once the other
// copy has gone.
TEST_F(RestoreWindowTest, NotOwningTheDatabaseWaitsForTheOtherCopy) {
    backUpAs(QStringLiteral("kvx240531183015.mde"));
    ASSERT_TRUE(m_db.exec(QStringLiteral("DELETE FROM T_KVX_SYAIN")));
    auto other = std::make_unique<QLockFile>(app() + QStringLiteral("kvx.lock"));
    ASSERT_TRUE(other->tryLock(0));
    RestoreWindow window(false);
    window.show();
    choose(window, 0);
    key(window, 0)->click();
    EXPECT_EQ(
        m_messages.texts(),
        QStringList{
            u"他の端末またはプログラムでシステムが起動中のため、データを復元できません。"_qs});
    EXPECT_TRUE(staff().isEmpty());

    other.reset();
    key(window, 0)->click();
    EXPECT_EQ(window.result(), RestoreWindow::Restored);
    EXPECT_EQ(staff(), QStringList{u"Sato"_qs});
}

// A MIRALDOS.INI that does not clearly name the database puts no copy back: the file it
// would replace may not be the inn's database at all.
TEST_F(RestoreWindowTest, DamagedIniPutsNothingBack) {
    backUpAs(QStringLiteral("kvx240531183015.mde"));
    ASSERT_TRUE(m_db.exec(QStringLiteral("DELETE FROM T_KVX_SYAIN")));
    writeIni(QStringLiteral("[SYSTEM]\nBACKUP_PATH=%1\n[DataBase]\nDataBase=1\n").arg(backups()));
    LoadSessionSettings();
    RestoreWindow window(true);
    window.show();
    choose(window, 0);
    key(window, 0)->click();

    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.shown()[0].text.contains(u"ServerConnect がありません"_qs))
        << m_messages.shown()[0].text.toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(staff(), QStringList());
}

} // namespace
} // namespace kvx

namespace kvx {
namespace {

// The live file of a folder whose name holds "=" is found and replaced.
TEST(RestoreWindowFolderTest, FolderNamedWithEquals) {
    const test::TempAppDir root;
    test::ScriptedMessages messages;
    const QString folder = root.file(QStringLiteral("宿=1"));
    const QString backups = folder + QStringLiteral("/bk/");
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_TRUE(test::createKvxDatabase(folder + QStringLiteral("/kvx.mde")));
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/kvx.mde"),
                            backups + QStringLiteral("kvx240531183015.mde")));
    ASSERT_TRUE(test::execOnFile(folder + QStringLiteral("/kvx.mde"),
                                 QStringLiteral("INSERT INTO T_POSTDIC VALUES ('1000001', 'a', "
                                                "'b', 'c')")));
    setAppFolder(folder);
    QFile ini(folder + QStringLiteral("/MIRALDOS.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[SYSTEM]\nBACKUP_PATH=%1\n").arg(backups).toUtf8());
    ini.close();
    LoadSessionSettings();

    RestoreWindow window(true);
    window.findChild<QListWidget*>(QStringLiteral("LS_DATALIST"))->setCurrentRow(0);
    window.findChild<QPushButton*>(QStringLiteral("BT_FUNCXXXX_0"))->click();
    EXPECT_EQ(window.result(), RestoreWindow::Restored)
        << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(test::queryFile(folder + QStringLiteral("/kvx.mde"),
                              QStringLiteral("SELECT count(*) FROM T_POSTDIC")),
              QStringList{u"0"_qs});
    G_DB.reset();
}

} // namespace
} // namespace kvx
