#include "data/database_file.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "support/sample_database.h"
#include "support/scripted_messages.h"
#include "support/temp_app_dir.h"
#include "zulcom/app_folder.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace kvx;

namespace {

TEST(StartupConnectStringTest, OneSeparatorBetweenFolderAndFile) {
    const struct {
        const char16_t* folder;
        const char16_t* expected;
    } cases[] = {
        {u"/", u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/kvx.mde"},
        {u"/opt/kvx", u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/kvx/kvx.mde"},
        {u"/opt/kvx/", u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/kvx/kvx.mde"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectStringForFolder(QString::fromUtf16(c.folder)),
                  QString::fromUtf16(c.expected));
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { setAppFolder(m_app.path()); }
    void TearDown() override { G_DB.reset(); }

    QString ini() const { return m_app.file(QStringLiteral("MIRALDOS.INI")); }
    void writeIni(const QString& text) const {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    QByteArray readIni() const {
        QFile file(ini());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void createDatabase() const {
        ASSERT_TRUE(test::createKvxDatabase(m_app.file(QStringLiteral("kvx.mde"))));
    }

    // The main menu's buttons: データ復旧 and システム終了 are its last two.
    static constexpr int kMenuButtons = 9;
    static constexpr int kRestoreButton = kMenuButtons - 2;
    static constexpr int kExitButton = kMenuButtons - 1;

    static QPushButton* menuButton(MainMenu& menu, int index) {
        return menu.findChild<QPushButton*>(QStringLiteral("BT_MENUITEM_%1").arg(index));
    }
    static QLabel* label(MainMenu& menu, const char16_t* name) {
        return menu.findChild<QLabel*>(QString::fromUtf16(name));
    }

    test::TempAppDir m_app;
    test::ScriptedMessages m_messages;
};

TEST_F(StartupTest, WritesOnlyTheThreeKeysForThisFolder) {
    writeIni(QStringLiteral("; 旅館の設定\n[SYSTEM]\nEXE_PATH=/old/\nBACKUP_PATH=/bk/\n"
                            "[DataBase]\nDataBase=0\nConnectString=old\n"));
    ASSERT_TRUE(WriteStartupSettings());
    const QString folder = m_app.path() + u'/';
    EXPECT_EQ(QString::fromUtf8(readIni()),
              QStringLiteral("; 旅館の設定\n[SYSTEM]\nEXE_PATH=") + folder +
                  QStringLiteral("\nBACKUP_PATH=/bk/\nREPORT_PATH=") + folder +
                  QStringLiteral("\n[DataBase]\nDataBase=0\nConnectString=") +
                  m_app.connectString() + u'\n');
}

TEST_F(StartupTest, MenuWithoutDatabaseOffersRestoreAndExitOnly) {
    writeIni(QStringLiteral("[SYSTEM]\nNINSYO=0\n"));
    MainMenu menu;
    ASSERT_TRUE(menu.load());

    ASSERT_FALSE(m_messages.shown().isEmpty());
    const MessageRequest& last = m_messages.shown().last();
    EXPECT_EQ(last.text, u"データベースの接続に失敗しました。\r\nプログラムを終了します。");
    EXPECT_EQ(last.title, u"データベース接続");
    EXPECT_EQ(last.icon, MsgIcon::Critical);
    EXPECT_EQ(last.buttons, MsgButtons::Ok);

    const char16_t* captions[kMenuButtons] = {u"顧客管理",   u"フロント会計",   u"部屋割り表",
                                              u"予約取込",   u"宿泊拒否の記録", u"帳票印刷",
                                              u"マスタ保守", u"データ復旧",     u"システム終了"};
    for (int i = 0; i < kMenuButtons; ++i) {
        QPushButton* button = menuButton(menu, i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->text(), QString::fromUtf16(captions[i]));
        EXPECT_EQ(button->isEnabled(), i >= kRestoreButton) << i;
    }
    EXPECT_TRUE(label(menu, u"LB_LOGINTTL")->isHidden());
    EXPECT_TRUE(label(menu, u"LB_LOGINUSR")->isHidden());
    EXPECT_EQ(label(menu, u"LB_SYSTITLE")->text(), SYSTEM_TITLE);
    EXPECT_EQ(menu.windowTitle(), SYSTEM_TITLE);
}

TEST_F(StartupTest, MenuWithDatabaseIsReadyAndLoadsTheSettings) {
    createDatabase();
    writeIni(QStringLiteral("[SYSTEM]\nNINSYO=0\nBACKUP_PATH=/srv/bk\n"));
    MainMenu menu;
    ASSERT_TRUE(menu.load());

    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    for (int i = 0; i < kMenuButtons; ++i)
        EXPECT_TRUE(menuButton(menu, i)->isEnabled()) << i;
    EXPECT_TRUE(label(menu, u"LB_LOGINTTL")->isHidden());
    EXPECT_EQ(SystemSettings.BACKUP_PATH, u"/srv/bk/");
    EXPECT_EQ(SystemSettings.ConnectString, m_app.connectString());
    ASSERT_TRUE(G_DB);
    EXPECT_TRUE(G_DB->connection());
}

TEST_F(StartupTest, FormInfDumpsTheMenuAtStart) {
    createDatabase();
    const QString dumpDir = m_app.file(QStringLiteral("dump"));
    ASSERT_TRUE(QDir().mkpath(dumpDir));
    writeIni(QStringLiteral("[SYSTEM]\nFORM_INF=1abc\nFORM_INF_PATH=") + dumpDir + u'\n');
    MainMenu menu;
    ASSERT_TRUE(menu.load());

    QFile dump(dumpDir + QStringLiteral("/FR_MAINMENU.csv"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(text.contains(SYSTEM_TITLE + QStringLiteral("\tFR_MAINMENU\tBT_MENUITEM_7\t\t"
                                                            "CommandButton\t")))
        << text.toStdString();
}

// A MIRALDOS.INI that cannot be read, or whose server settings are damaged, names no
// database: the menu connects to none (never this folder's kvx.mde, which may be a stale
// copy of the inn's data), says why, and offers restore and exit only. What the start
// writes still holds: no stale connection string leads the session elsewhere.
TEST_F(StartupTest, UnreadableOrDamagedIniConnectsNowhere) {
    createDatabase();
    const auto databaseBytes = [&] {
        QFile file(m_app.file(QStringLiteral("kvx.mde")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = databaseBytes();
    const QString serverIni =
        QStringLiteral("[DataBase]\nDataBase=1\nServerConnect=host=frontdesk dbname=kvx\n");
    const struct {
        const char* name;
        // Empty: a folder stands in the file's place.
        QByteArray ini;
        const char16_t* reason;
    } cases[] = {
        {"a folder", {}, u"を読めません"},
        {"UTF-16",
         QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(serverIni),
         u"UTF-16"},
        {"switch without server", QByteArrayLiteral("[DataBase]\nDataBase=1\n"),
         u"ServerConnect がありません"},
        {"mangled key", serverIni.toUtf8().replace("ServerConnect", "ServerConect"), u"書き損じ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini());
        QDir(ini()).removeRecursively();
        if (c.ini.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(ini()));
        } else {
            QFile file(ini());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.ini);
        }
        m_messages.clear();
        {
            MainMenu menu;
            ASSERT_TRUE(menu.load());
            ASSERT_EQ(m_messages.shown().size(), 2) << m_messages.texts().join(u'|').toStdString();
            EXPECT_EQ(m_messages.shown()[0].title, u"MIRALDOS.INI");
            EXPECT_TRUE(m_messages.shown()[0].text.contains(QString::fromUtf16(c.reason)))
                << m_messages.shown()[0].text.toStdString();
            EXPECT_EQ(m_messages.shown()[1].text,
                      u"データベースの接続に失敗しました。\r\nプログラムを終了します。");
            for (int i = 0; i < kMenuButtons; ++i)
                EXPECT_EQ(menuButton(menu, i)->isEnabled(), i >= kRestoreButton) << i;
            ASSERT_TRUE(G_DB);
            EXPECT_FALSE(G_DB->connection());
            EXPECT_EQ(SystemSettings.ConnectString, m_app.connectString());
            EXPECT_EQ(SystemSettings.REPORT_PATH, m_app.path() + u'/');
            menu.close();
        }
        EXPECT_EQ(databaseBytes(), before);
        EXPECT_EQ(QDir(m_app.path()).entryList({QStringLiteral("*.mde*")}, QDir::Files),
                  QStringList{QStringLiteral("kvx.mde")})
            << "no copies made on closing";
    }
}

// A kvx.mde that is not kvx's is neither opened nor, at the close, copied or compacted: the
// program says why and offers restore and exit; the file stays as it was.
TEST_F(StartupTest, FileThatIsNotKvxsIsLeftAlone) {
    const struct {
        const char* name;
        QByteArray sql; // run on a new file; empty: a file of 0 bytes
        const char16_t* message;
    } cases[] = {
        {"another program's", "CREATE TABLE orders (id INTEGER, ordered DATE)",
         u"kvx のデータベースではありません（kvx の表がありません）"},
        {"0 bytes", {}, u"kvx のデータがありません（空のファイルです）"},
        {"one kvx table", "CREATE TABLE T_KVX_USER (ID)", u"kvx のデータベースではありません"},
    };
    const QString live = m_app.file(QStringLiteral("kvx.mde"));
    const QString backups = m_app.file(QStringLiteral("bk"));
    ASSERT_TRUE(QDir().mkpath(backups));
    writeIni(QStringLiteral("[SYSTEM]\nNINSYO=0\nBACKUP_PATH=%1\n").arg(backups));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(live);
        if (c.sql.isEmpty()) {
            QFile file(live);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            ASSERT_TRUE(test::execOnFile(live, QString::fromUtf8(c.sql)));
        }
        QFile file(live);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        m_messages.clear();
        {
            MainMenu menu;
            ASSERT_TRUE(menu.load());
            ASSERT_EQ(m_messages.shown().size(), 2) << m_messages.texts().join(u'|').toStdString();
            EXPECT_TRUE(m_messages.shown()[0].text.contains(QString::fromUtf16(c.message)))
                << m_messages.shown()[0].text.toStdString();
            EXPECT_TRUE(m_messages.shown()[0].text.contains(live));
            EXPECT_EQ(m_messages.shown()[1].text,
                      u"データベースの接続に失敗しました。\r\nプログラムを終了します。");
            for (int i = 0; i < kMenuButtons; ++i)
                EXPECT_EQ(menuButton(menu, i)->isEnabled(), i >= kRestoreButton) << i;
            menu.close();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        EXPECT_TRUE(QDir(backups).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(QDir(m_app.path()).entryList({u"kvx*.mde*"_qs}, QDir::Files),
                  QStringList{u"kvx.mde"_qs});
    }
}

TEST_F(StartupTest, F12AndTheExitButtonCloseTheMenu) {
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    menu.show();
    QApplication::setActiveWindow(&menu);
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(&menu, &f12);
    EXPECT_FALSE(menu.isVisible());

    menu.show();
    menuButton(menu, kExitButton)->click();
    EXPECT_FALSE(menu.isVisible());
}

// A second copy stays open with restore and exit only and never connects: the database
// belongs to the first.
TEST_F(StartupTest, SecondMenuInTheSameFolderDoesNotConnect) {
    createDatabase();
    MainMenu first;
    ASSERT_TRUE(first.load());
    m_messages.clear();

    MainMenu second;
    EXPECT_TRUE(second.load());
    EXPECT_FALSE(second.ownsDatabase());
    EXPECT_TRUE(m_messages.shown().isEmpty());
    ASSERT_TRUE(G_DB);
    EXPECT_FALSE(G_DB->connection());
    EXPECT_EQ(SystemSettings.ConnectString, m_app.connectString());
}

} // namespace
