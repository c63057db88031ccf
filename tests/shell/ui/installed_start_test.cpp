// The start of an installed kvx on a package folder laid out as the package lays it out:
// the first start makes the application folder and its database through the built kvxctl
// and says where it is; a later start is silent; a database that cannot be made stops the
// start. The About box shows the version and the folder.
#include "shell/about_box.h"
#include "shell/installed_start.h"
#include "shell/main_menu.h"
#include "shell/ui/shell_fixture.h"
#include "support/file_bytes.h"
#include "support/postal_fixture.h"
#include "support/sample_database.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace kvx {
namespace {

class InstalledStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString built = qEnvironmentVariable("KVX_APP_DIR") + u'/';
        for (const char* folder : {"/usr/lib/kvx", "/usr/share/kvx/templates", "/etc/kvx"})
            ASSERT_TRUE(QDir().mkpath(m_root.path() + QLatin1String(folder)));
        m_package = FindPackageData(m_root.path() + QStringLiteral("/usr/lib/kvx"));
        ASSERT_TRUE(m_package.installed());
        ASSERT_TRUE(QFile::copy(built + QStringLiteral("MIRALDOS.INI"), m_package.startingIni));
        for (const QString& name : QDir(built).entryList({QStringLiteral("*.xlsx")}))
            ASSERT_TRUE(QFile::copy(built + name, m_package.templates() + name));
        test::writePostalFolder(m_package.postalDictionary());
        m_data = m_home.path() + QStringLiteral("/旅館 データ/");
        setAppFolder(m_data);
    }
    bool start() {
        return PrepareInstalledAppFolder(m_package, qEnvironmentVariable("KVX_APP_DIR"));
    }

    QTemporaryDir m_root;
    PackageData m_package;
    QTemporaryDir m_home;
    QString m_data;
    test::ScriptedMessages m_messages;
};

TEST_F(InstalledStartTest, FirstStartMakesTheFolderAndSaysWhere) {
    ASSERT_TRUE(start());
    ASSERT_EQ(m_messages.shown().size(), 1);
    const MessageRequest& told = m_messages.shown().first();
    EXPECT_EQ(told.icon, MsgIcon::Information);
    EXPECT_TRUE(told.text.contains(QStringLiteral("データフォルダを作成しました: ") + m_data))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("データベースを作成しました")));
    // The starting masters, as kvxctl init makes them.
    EXPECT_GT(test::queryFile(m_data + QStringLiteral("kvx.mde"),
                              QStringLiteral("SELECT COUNT(*) FROM T_KVX_KOMOKU"))
                  .value(0)
                  .toInt(),
              0);

    const QString receipt = m_data + QStringLiteral("領収書ひな形A5.xlsx");
    QFile edited(receipt);
    ASSERT_TRUE(edited.open(QIODevice::Append));
    edited.write("edited");
    edited.close();
    const QByteArray before = test::hashOf(receipt);
    m_messages.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(test::hashOf(receipt), before);
}

TEST_F(InstalledStartTest, DatabaseThatCannotBeMadeStopsTheStart) {
    ASSERT_TRUE(QDir(m_package.postalDictionary()).removeRecursively());
    EXPECT_FALSE(start());
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().first().icon, MsgIcon::Critical);
    EXPECT_TRUE(m_messages.shown().first().text.contains(m_data));
    EXPECT_FALSE(QFile::exists(m_data + QStringLiteral("kvx.mde")));
}

class AboutBoxTest : public test::ShellWindowTest {};

TEST_F(AboutBoxTest, F1OnTheMainMenuShowsVersionAndFolder) {
    writeIni(QStringLiteral("[SYSTEM]\nNINSYO=0\n"));
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    menu.show();
    // Pressed where the clerk is: on a menu button.
    QTest::keyClick(menu.findChild<QPushButton*>(QStringLiteral("BT_MENUITEM_0")), Qt::Key_F1);
    ASSERT_EQ(m_messages.shown().size(), 1);
    const MessageRequest& about = m_messages.shown().first();
    EXPECT_EQ(about.title, QStringLiteral("バージョン情報"));
    EXPECT_TRUE(about.text.contains(QStringLiteral("バージョン " KVX_VERSION)))
        << about.text.toStdString();
    EXPECT_TRUE(about.text.contains(app())) << about.text.toStdString();
    menu.close();
}

} // namespace
} // namespace kvx
