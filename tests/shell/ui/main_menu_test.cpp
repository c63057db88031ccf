// The main menu's load (login, upgrades), its buttons and sub-menus, its clock and layout,
// and what its close leaves in the folders: copies when it owns the database, nothing when
// the login was cancelled, another copy runs, or a copy was just restored.
#include "forms/form_layout.h"
#include "shell/main_menu.h"
#include "shell/master_menu.h"
#include "shell/print_menu.h"
#include "shell/ui/shell_fixture.h"
#include "support/sample_database.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace kvx {
namespace {

QPushButton* button(QWidget& window, const QString& prefix, int index) {
    return window.findChild<QPushButton*>(prefix + QStringLiteral("_%1").arg(index));
}

QLabel* label(QWidget& window, const char16_t* name) {
    return window.findChild<QLabel*>(QString::fromUtf16(name));
}

QStringList staffNames(const QString& database) {
    return test::queryFile(database, QStringLiteral("SELECT NAME FROM T_KVX_SYAIN ORDER BY NAME"));
}

class MainMenuTest : public test::ShellWindowTest {
protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        ASSERT_TRUE(m_db.exec(
            QStringLiteral("INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) VALUES "
                           "('Sato', '佐藤 花子', 0, 'Pass1')")));
        writeIni(QStringLiteral("[SYSTEM]\nNINSYO=0\nBACKUP_PATH=%1\n").arg(backups()));
    }
    QPushButton* menuButton(MainMenu& menu, int index) {
        return button(menu, QStringLiteral("BT_MENUITEM"), index);
    }
};

// Records the object name of every window shown while it lives.
class WindowsShown : public QObject {
public:
    explicit WindowsShown(QStringList& names) : m_names(names) {
        QApplication::instance()->installEventFilter(this);
    }
    ~WindowsShown() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            m_names << watched->objectName();
        return false;
    }

private:
    QStringList& m_names;
};

// A login script: each entry is typed and OK pressed; an empty entry cancels.
int runLogin(QDialog& login, const QList<QPair<QString, QString>>& entries) {
    for (const auto& [id, password] : entries) {
        if (id.isEmpty()) {
            login.findChild<QPushButton*>(QStringLiteral("BT_CANCELXX"))->click();
            break;
        }
        login.findChild<QLineEdit*>(QStringLiteral("TX_USERIDXX"))->setText(id);
        login.findChild<QLineEdit*>(QStringLiteral("TX_PASSWORD"))->setText(password);
        login.findChild<QPushButton*>(QStringLiteral("BT_OKXXXXXX"))->click();
        if (login.result() == QDialog::Accepted)
            break;
    }
    return login.result();
}

TEST_F(MainMenuTest, LoginComesFirstWhenNinsyoIsOne) {
    writeIni(QStringLiteral("[SYSTEM]\nNINSYO=1\nBACKUP_PATH=%1\n").arg(backups()));
    QStringList opened;
    test::ModalScript script([&](QDialog& dialog) {
        opened << dialog.objectName();
        return runLogin(dialog, {{QStringLiteral("sato"), QStringLiteral("bad")},
                                 {QStringLiteral("sato"), QStringLiteral("pass1")}});
    });
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    EXPECT_EQ(opened, QStringList{QStringLiteral("FR_LOGINXXX")});
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("ユーザーIDまたはパスワードに誤りがあります。")});
    EXPECT_FALSE(label(menu, u"LB_LOGINUSR")->isHidden());
    EXPECT_FALSE(label(menu, u"LB_LOGINTTL")->isHidden());
    EXPECT_EQ(label(menu, u"LB_LOGINTTL")->text(), u"ログインユーザー");
    EXPECT_EQ(label(menu, u"LB_LOGINUSR")->text(), u"佐藤 花子");
}

// The plain passwords of an older database are hashed before the login shows; the clerk
// logs in with the old password as before, in any letter case.
TEST_F(MainMenuTest, PlainPasswordsAreHashedBeforeTheLogin) {
    writeIni(QStringLiteral("[SYSTEM]\nNINSYO=1\nBACKUP_PATH=%1\n").arg(backups()));
    QString storedAtLogin;
    test::ModalScript script([&](QDialog& dialog) {
        storedAtLogin = m_db.rows(QStringLiteral("SELECT PASSWORD FROM T_KVX_SYAIN")).value(0);
        return runLogin(dialog, {{QStringLiteral("SATO"), QStringLiteral("PASS1")}});
    });
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    EXPECT_TRUE(storedAtLogin.startsWith(u"ci:$argon2id$"_qs)) << storedAtLogin.toStdString();
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(G_LOGINID, u"Sato");
}

TEST_F(MainMenuTest, CancelledLoginEndsWithoutAnyCopy) {
    writeIni(QStringLiteral("[SYSTEM]\nNINSYO=1\nBACKUP_PATH=\n"));
    test::ModalScript script([](QDialog& dialog) { return runLogin(dialog, {{}}); });
    {
        MainMenu menu;
        EXPECT_FALSE(menu.load());
    }
    EXPECT_TRUE(copiesIn(app()).isEmpty());
    EXPECT_TRUE(copiesIn(backups()).isEmpty());
    EXPECT_FALSE(QFile::exists(app() + QStringLiteral("kvxtemp.mde")));
}

TEST_F(MainMenuTest, OnlyNinsyoExactlyOneAsksForTheLogin) {
    for (const QString& value : {QStringLiteral("\"1 \""), QStringLiteral("0"), QString()}) {
        writeIni(QStringLiteral("[SYSTEM]\nNINSYO=") + value + u'\n');
        QStringList opened;
        test::ModalScript script([&](QDialog& dialog) {
            opened << dialog.objectName();
            return int(QDialog::Rejected);
        });
        MainMenu menu;
        ASSERT_TRUE(menu.load());
        EXPECT_TRUE(opened.isEmpty()) << value.toStdString();
        EXPECT_TRUE(label(menu, u"LB_LOGINUSR")->isHidden());
        EXPECT_TRUE(label(menu, u"LB_LOGINTTL")->isHidden());
    }
}

TEST_F(MainMenuTest, CloseCopiesIntoTheWorkingFolderWhenNoBackupFolderIsSet) {
    writeIni(QStringLiteral("[SYSTEM]\nBACKUP_PATH=\n"));
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    menu.show();
    ASSERT_TRUE(m_db.exec(QStringLiteral(
        "INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) VALUES ('Ito', '伊藤', 0, 'p')")));
    QTest::keyClick(menuButton(menu, 0), Qt::Key_F12);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(G_DB);

    const QStringList copies = copiesIn(app());
    ASSERT_FALSE(copies.isEmpty());
    EXPECT_LE(copies.size(), 2);
    for (const QString& copy : copies)
        EXPECT_EQ(staffNames(app() + copy), (QStringList{u"Ito"_qs, u"Sato"_qs}));
    EXPECT_EQ(staffNames(live()), (QStringList{u"Ito"_qs, u"Sato"_qs}));
    EXPECT_TRUE(copiesIn(backups()).isEmpty());
    EXPECT_FALSE(QFile::exists(app() + QStringLiteral("kvxtemp.mde")));
}

// A database damaged while kvx ran cannot be compacted at the close: the user is told, and
// its copy is named so that the restore window does not offer it.
TEST_F(MainMenuTest, CloseTellsOfADamagedDatabase) {
    ASSERT_TRUE(test::addSampleRows(live(), 1, 3000));
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    menu.show();
    {
        QFile file(live());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(8192, '\xA5'));
    }
    menu.close();

    ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.texts().join(u'|').toStdString();
    const MessageRequest& told = m_messages.shown()[0];
    EXPECT_TRUE(told.text.contains(u"データベースが壊れているため"_qs)) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(u"データ復旧"_qs)) << told.text.toStdString();
    EXPECT_EQ(told.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(copiesIn(backups()).isEmpty());
    EXPECT_EQ(QDir(backups()).entryList({u"*-破損.mde.damaged"_qs}).size(), 1);
}

// A close whose copy fails (here the backup folder is gone) says so before the program ends,
// with where the data is; the small window of the close is shown while it works and gone
// when the message comes.
TEST_F(MainMenuTest, CloseTellsOfAFailedBackupWithWhereTheDataIs) {
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    menu.show();
    ASSERT_TRUE(QDir(backups()).removeRecursively());
    QStringList shownWindows;
    WindowsShown watch(shownWindows);
    bool progressGone = false;
    m_messages.whenShown([&](const MessageRequest&) {
        const auto* progress = menu.findChild<QWidget*>(u"FR_SYURYOXX"_qs);
        progressGone = !progress || !progress->isVisible();
    });
    menu.close();

    ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.texts().join(u'|').toStdString();
    const MessageRequest& told = m_messages.shown()[0];
    for (const QString& part : {u"バックアップができませんでした"_qs, live(), backups(),
                                u"フォルダまたはファイルがありません"_qs})
        EXPECT_TRUE(told.text.contains(part)) << told.text.toStdString();
    EXPECT_EQ(told.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(shownWindows.contains(u"FR_SYURYOXX"_qs)) << shownWindows.join(u' ').toStdString();
    EXPECT_TRUE(progressGone);
    EXPECT_EQ(staffNames(live()), QStringList{u"Sato"_qs});
    EXPECT_FALSE(QDir(backups()).exists());
}

// F12 and システム終了 ask first; Enter (the first button) answers はい. No keeps the menu
// open and copies nothing.
TEST_F(MainMenuTest, ExitAsksFirst) {
    const struct {
        const char* how;
        bool byKey;
        MsgResult answer;
        bool ends;
    } cases[] = {
        {"F12, no", true, MsgResult::No, false},
        {"button, no", false, MsgResult::No, false},
        {"F12, yes", true, MsgResult::Yes, true},
        {"button, yes", false, MsgResult::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        m_messages.clear();
        MainMenu menu;
        ASSERT_TRUE(menu.load());
        menu.show();
        m_messages.answer(c.answer);
        if (c.byKey)
            QTest::keyClick(menuButton(menu, 0), Qt::Key_F12);
        else
            menuButton(menu, 8)->click();
        ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.texts().join(u'|').toStdString();
        const MessageRequest& asked = m_messages.shown()[0];
        EXPECT_EQ(asked.text, u"終了しますか？"_qs);
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_EQ(asked.defaultButton, 0);
        EXPECT_EQ(menu.isVisible(), !c.ends);
        EXPECT_EQ(bool(G_DB), !c.ends);
        EXPECT_EQ(copiesIn(backups()).isEmpty(), !c.ends);
    }
}

// Copies named ahead of the clock are told of at the close, and with them that the folder is
// shared; a shared folder alone is no reason for a message. Neither kind of copy goes.
TEST_F(MainMenuTest, CloseTellsOfCopiesNamedAheadOfTheClock) {
    const QString ahead = BackupCopyName(QDateTime::currentDateTime().addYears(1), BackupHostTag(),
                                         QStringLiteral("mde"));
    const QString office = QStringLiteral("kvx240101000000-kvxtest-office.mde");
    const struct {
        const char* what;
        QStringList present;
        QStringList told;
    } cases[] = {
        {"ahead", {ahead}, {u"今より先の日時の名前を持つバックアップが 1 個"_qs}},
        {"ahead in a shared folder",
         {ahead, office},
         {u"今より先の日時の名前を持つバックアップが 1 個"_qs, u"（kvxtest-office）と共有"_qs}},
        {"shared folder", {office}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(backups()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(backups()));
        for (const QString& name : c.present)
            ASSERT_TRUE(QFile::copy(live(), backups() + name));
        m_messages.clear();
        {
            MainMenu menu;
            ASSERT_TRUE(menu.load());
            menu.show();
            menu.close();
        }
        ASSERT_EQ(m_messages.shown().size(), c.told.isEmpty() ? 0 : 1)
            << m_messages.texts().join(u'|').toStdString();
        for (const QString& part : c.told) {
            EXPECT_TRUE(m_messages.shown()[0].text.contains(part))
                << m_messages.shown()[0].text.toStdString();
            EXPECT_EQ(m_messages.shown()[0].icon, MsgIcon::Exclamation);
        }
        for (const QString& name : c.present)
            EXPECT_TRUE(QFile::exists(backups() + name)) << name.toStdString();
        EXPECT_FALSE(copiesIn(backups()).isEmpty());
    }
}

TEST_F(MainMenuTest, StartUpgradesRunAtLoad) {
    // A database as first delivered: no CHILD column, no rooms table.
    G_DB.reset();
    ASSERT_TRUE(QFile::remove(live()));
    ASSERT_TRUE(test::createKvxDatabase(live()));
    ASSERT_TRUE(
        test::execOnFile(live(), QStringLiteral("DROP TABLE T_KVX_ROOM; DROP TABLE T_KVX_INVOICE; "
                                                "DROP TABLE T_KVX_KOMOKUZEI; "
                                                "ALTER TABLE T_KVX_KOMOKU DROP COLUMN CHILD")));
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(m_db.rows(QStringLiteral("SELECT count(*) FROM T_KVX_ROOM")), QStringList{u"0"_qs});
    EXPECT_EQ(m_db.rows(QStringLiteral("SELECT count(CHILD) FROM T_KVX_KOMOKU")),
              QStringList{u"0"_qs});
    // and the invoice tables, which kvxctl's upgrades create too
    for (const QString& table : {u"T_KVX_INVOICE"_qs, u"T_KVX_KOMOKUZEI"_qs})
        EXPECT_EQ(m_db.rows(u"SELECT count(*) FROM "_qs + table), QStringList{u"0"_qs})
            << table.toStdString();
}

// A second copy in the folder: the first one is brought forward; this one offers restore
// and exit only, may not restore, and leaves no copies when it closes.
TEST_F(MainMenuTest, SecondCopyOffersRestoreAndExitOnly) {
    ASSERT_TRUE(QFile::copy(live(), backups() + QStringLiteral("kvx240101000000.mde")));
    MainMenu first;
    ASSERT_TRUE(first.load());
    ASSERT_TRUE(first.ownsDatabase());

    MainMenu second;
    ASSERT_TRUE(second.load());
    EXPECT_FALSE(second.ownsDatabase());
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(menuButton(second, i)->isEnabled(), i >= 7) << i;
    EXPECT_TRUE(label(second, u"LB_LOGINUSR")->isHidden());

    {
        test::ModalScript script([](QDialog& restore) {
            restore.findChild<QListWidget*>(QStringLiteral("LS_DATALIST"))->setCurrentRow(0);
            button(restore, QStringLiteral("BT_FUNCXXXX"), 0)->click();
            button(restore, QStringLiteral("BT_FUNCXXXX"), 11)->click();
            return restore.result();
        });
        menuButton(second, 7)->click();
    }
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("他の端末またはプログラムでシステムが起動中のため、"
                                         "データを復元できません。")});
    second.show();
    second.close();
    EXPECT_EQ(copiesIn(backups()), QStringList{QStringLiteral("kvx240101000000.mde")});

    first.show();
    first.close();
    EXPECT_GT(copiesIn(backups()).size(), 1);
}

TEST_F(MainMenuTest, RestoreEndsTheProgramWithoutTheCloseSequence) {
    const QString copy = backups() + QStringLiteral("kvx240101000000.mde");
    ASSERT_TRUE(QFile::copy(live(), copy));
    ASSERT_TRUE(m_db.exec(QStringLiteral("DELETE FROM T_KVX_SYAIN")));
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    menu.show();
    test::ModalScript script([](QDialog& restore) {
        restore.findChild<QListWidget*>(QStringLiteral("LS_DATALIST"))->setCurrentRow(0);
        button(restore, QStringLiteral("BT_FUNCXXXX"), 0)->click();
        return restore.result();
    });
    menuButton(menu, 7)->click();

    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral(
                  "データの復元が終了しました。本システムを起動しなおしてください。")});
    EXPECT_EQ(copiesIn(backups()), QStringList{QStringLiteral("kvx240101000000.mde")});
    EXPECT_TRUE(copiesIn(app()).isEmpty());
    EXPECT_EQ(staffNames(live()), QStringList{u"Sato"_qs});
}

TEST_F(MainMenuTest, RestoreWindowClosedWithoutRestoreLeavesTheMenuWorking) {
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    test::ModalScript script([](QDialog& restore) {
        EXPECT_FALSE(G_DB->connection()); // released while the window is open
        QTest::keyClick(&restore, Qt::Key_F12);
        return restore.result();
    });
    menuButton(menu, 7)->click();
    ASSERT_TRUE(G_DB && G_DB->connection());
    EXPECT_EQ(m_db.rows(QStringLiteral("SELECT NAME FROM T_KVX_SYAIN")), QStringList{u"Sato"_qs});
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(menuButton(menu, i)->isEnabled()) << i;
}

TEST_F(MainMenuTest, ButtonsOpenTheirWindows) {
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    QStringList opened;
    test::ModalScript script([&](QDialog& dialog) {
        opened << dialog.objectName();
        return int(QDialog::Rejected);
    });
    for (int i = 0; i < 8; ++i)
        menuButton(menu, i)->click();
    EXPECT_EQ(opened, (QStringList{u"FR_USERSRCH"_qs, u"FR_SCDLDISP"_qs, u"FR_HEYAWARI"_qs,
                                   u"FR_YOYAKUIN"_qs, u"FR_KYOHIXXX"_qs, u"FR_DMPRINTX"_qs,
                                   u"FR_MSTMNTXX"_qs, u"FR_DATAMNTX"_qs}));

    opened.clear();
    MasterMenu masters;
    for (int i = 0; i < 9; ++i)
        button(masters, QStringLiteral("BT_MENUXXXX"), i)->click();
    EXPECT_EQ(opened, (QStringList{u"FR_RIYOMNTX"_qs, u"FR_MSTRIYOX"_qs, u"FR_MSTENVXX"_qs,
                                   u"FR_MSTROOMX"_qs, u"FR_SOKYAKUX"_qs, u"FR_HOLIDAYX"_qs,
                                   u"FR_MSTSYAIN"_qs, u"FR_SYUKUZEI"_qs, u"FR_SIHARAIX"_qs}));
    opened.clear();
    button(masters, QStringLiteral("BT_MENUXXXX"), 11)->click();
    EXPECT_EQ(opened, QStringList{u"FR_MSTYOKUS"_qs});
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u'|').toStdString();
}

TEST_F(MainMenuTest, SubMenusShowTheirButtonsAndCloseWithF12) {
    PrintMenu print;
    MasterMenu masters;
    const struct {
        QDialog* menu;
        const char16_t* caption;
        QStringList buttons;
    } menus[] = {
        {&print,
         u"帳票印刷メニュー",
         {u"DM印刷"_qs, u"日次売上集計表印刷"_qs, u"売上集計表印刷（期間指定）"_qs,
          u"領収書発行控え"_qs, u"宿泊税・入湯税申告集計表"_qs, u"宿泊者名簿印刷"_qs,
          u"精算表印刷"_qs, u"調理場連絡表印刷"_qs, u"到着・出発一覧印刷"_qs, u"営業統計"_qs,
          u"仕訳出力"_qs, u"浴槽の衛生管理記録"_qs, u"前画面に戻る"_qs}},
        {&masters,
         u"マスタ保守メニュー",
         {u"利用者マスタ"_qs, u"利用項目マスタ"_qs, u"動作環境設定マスタ"_qs, u"部屋マスタ"_qs,
          u"入湯税設定マスタ"_qs, u"祝日マスタ"_qs, u"従業員マスタ"_qs, u"宿泊税マスタ"_qs,
          u"支払方法マスタ"_qs, u"食事場所マスタ"_qs, u"勘定科目マスタ"_qs, u"浴槽マスタ"_qs,
          u"前画面に戻る"_qs}},
    };
    QStringList opened;
    test::ModalScript script([&](QDialog& dialog) {
        opened << dialog.objectName();
        return int(QDialog::Rejected);
    });
    for (const auto& m : menus) {
        EXPECT_EQ(m.menu->windowTitle(), QString::fromUtf16(m.caption));
        QStringList captions;
        for (int i = 0; i < m.buttons.size(); ++i)
            captions << button(*m.menu, QStringLiteral("BT_MENUXXXX"), i)->text();
        EXPECT_EQ(captions, m.buttons);
        EXPECT_EQ(button(*m.menu, QStringLiteral("BT_MENUXXXX"), int(m.buttons.size())), nullptr);

        m.menu->show();
        QTest::keyClick(button(*m.menu, QStringLiteral("BT_MENUXXXX"), 0), Qt::Key_Escape);
        EXPECT_FALSE(m.menu->isVisible());
        m.menu->show();
        QTest::keyClick(button(*m.menu, QStringLiteral("BT_MENUXXXX"), 0), Qt::Key_F12);
        EXPECT_FALSE(m.menu->isVisible());
        m.menu->show();
        button(*m.menu, QStringLiteral("BT_MENUXXXX"), int(m.buttons.size()) - 1)->click();
        EXPECT_FALSE(m.menu->isVisible());
    }
    // The fourth button of the print menu opens the receipt register, the fifth the filing
    // figures of the local taxes, the sixth the guest register's printout, the seventh the
    // day's cash-up, the eighth and ninth the kitchen's and the front's day sheets, the tenth
    // the business figures, the eleventh the journal entries for the accountant, the twelfth
    // the bath log.
    print.show();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
    for (int i = 3; i <= 11; ++i)
        button(print, QStringLiteral("BT_MENUXXXX"), i)->click();
    EXPECT_EQ(opened, (QStringList{u"FR_RYOSYUHK"_qs, u"FR_ZEISINKK"_qs, u"FR_PRMEIBOX"_qs,
                                   u"FR_SEISANXX"_qs, u"FR_TYORIPRN"_qs, u"FR_TOCYAKUX"_qs,
                                   u"FR_EIGYOTOK"_qs, u"FR_SIWAKEXX"_qs, u"FR_YOKUSOXX"_qs}));
}

// The arrow keys walk the menu's buttons and round; Enter opens.
TEST_F(MainMenuTest, ArrowsMoveBetweenMenuButtonsAndEnterOpens) {
    PrintMenu print;
    print.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&print));
    const auto at = [&](int i) { return button(print, QStringLiteral("BT_MENUXXXX"), i); };
    EXPECT_EQ(QApplication::focusWidget(), at(0));
    const struct {
        Qt::Key key;
        int focused;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2},  {Qt::Key_Down, 3},  {Qt::Key_Down, 4},
                 {Qt::Key_Down, 5}, {Qt::Key_Down, 6},  {Qt::Key_Down, 7},  {Qt::Key_Down, 8},
                 {Qt::Key_Down, 9}, {Qt::Key_Down, 10}, {Qt::Key_Down, 11}, {Qt::Key_Down, 12},
                 {Qt::Key_Down, 0}, {Qt::Key_Up, 12},   {Qt::Key_Up, 11},   {Qt::Key_Up, 10},
                 {Qt::Key_Up, 9},   {Qt::Key_Up, 8},    {Qt::Key_Up, 7},    {Qt::Key_Up, 6},
                 {Qt::Key_Up, 5},   {Qt::Key_Up, 4},    {Qt::Key_Up, 3},    {Qt::Key_Left, 2},
                 {Qt::Key_Right, 3}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), at(step.focused)) << step.focused;
    }
    QStringList opened;
    test::ModalScript script([&](QDialog& dialog) {
        opened << dialog.objectName();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{u"FR_RYOSYUHK"_qs});
    EXPECT_TRUE(print.isVisible());
}

// F12 on the print menu returns to the main menu, which stays.
TEST_F(MainMenuTest, F12OnThePrintMenuReturnsToTheMainMenu) {
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    menu.show();
    bool closedByF12 = false;
    test::ModalScript script([&](QDialog& print) {
        print.show();
        QTest::keyClick(&print, Qt::Key_F12);
        closedByF12 = !print.isVisible();
        return print.result();
    });
    menuButton(menu, 5)->click();
    EXPECT_TRUE(closedByF12);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(copiesIn(backups()).isEmpty());
}

TEST_F(MainMenuTest, ClockShowsTheTimeEverySecond) {
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    auto* timer = menu.findChild<QTimer*>(QStringLiteral("TM_MENUXXXX"));
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_LE(timer->interval(), 1000);
    QLabel* clock = label(menu, u"LB_SYSDATEX");
    const QRegularExpression format(
        QStringLiteral("^\\d{4}年\\d{2}月\\d{2}日 \\d{2}時\\d{2}分\\d{2}秒$"));
    const QString first = clock->text();
    EXPECT_TRUE(format.match(first).hasMatch()) << first.toStdString();
    const QDeadlineTimer deadline(3000);
    while (clock->text() == first && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_NE(clock->text(), first);
    EXPECT_TRUE(format.match(clock->text()).hasMatch());
}

TEST_F(MainMenuTest, LayoutFollowsTheWidthAndSurvivesANarrowWindow) {
    MainMenu menu;
    ASSERT_TRUE(menu.load());
    menu.showNormal();
    menu.resize(1200, 800);
    QApplication::processEvents();
    const int w = menu.frameGeometry().width() * kTwipsPerPixel;
    QLabel* clock = label(menu, u"LB_SYSDATEX");
    const int twip = kTwipsPerPixel;
    EXPECT_NEAR(clock->x() * twip, w - clock->width() * twip - 1000, twip);
    EXPECT_NEAR(label(menu, u"LB_SYSTITLE")->width() * twip, w - 1000, twip);
    for (int i = 0; i < 9; ++i) {
        QPushButton* b = menuButton(menu, i);
        EXPECT_NEAR(b->x() * twip, (w - b->width() * twip - 800) / 2, twip) << i;
    }
    // The last button above the task bar of a 768-pixel screen, under the title bar.
    EXPECT_LE(menuButton(menu, 8)->geometry().bottom(), 768 - 48 - 34);

    const int buttonLeft = menuButton(menu, 0)->x();
    menu.resize(40, 30);
    QApplication::processEvents();
    EXPECT_EQ(menuButton(menu, 0)->x(), buttonLeft);
    EXPECT_GE(clock->x(), 0);
    menu.showMinimized();
    QApplication::processEvents();
    menu.showMaximized();
    QApplication::processEvents();
    EXPECT_GE(menuButton(menu, 0)->x(), 0);
}

} // namespace
} // namespace kvx
