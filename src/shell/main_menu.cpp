#include "main_menu.h"

#include "about_box.h"
#include "bookings/booking_import_window.h"
#include "close_backup_window.h"
#include "data/database_file.h"
#include "data/room_night_upgrade.h"
#include "data/schema.h"
#include "data/staff_password_upgrade.h"
#include "forms/form_layout.h"
#include "forms/key_convention.h"
#include "guests/guest_search_window.h"
#include "login_window.h"
#include "master_menu.h"
#include "menu_buttons.h"
#include "messages/message_box.h"
#include "print_menu.h"
#include "refusals/refusal_window.h"
#include "restore_window.h"
#include "rooms/room_rack_window.h"
#include "schedule/calendar_window.h"
#include "startup.h"
#include "stays/receipt_register.h"
#include "zulcom/app_folder.h"
#include "zulcom/database_backup.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace kvx {

namespace {

enum MenuItem { Guests, FrontDesk, RoomChart, Bookings, Refusals, Prints, Masters, Restore, Exit };

// Design layout (twips).
constexpr int kDesignWidth = 12000;
constexpr int kDesignHeight = 9600;
constexpr int kMargin = 500;
constexpr int kClockWidth = 4200;
constexpr int kClockRightGap = 1000;
constexpr int kLineHeight = 360;
constexpr int kInfoTop = 1200;
constexpr int kFirstButtonTop = 2040;
// Nine buttons within the design height: a 768-pixel screen shows no more.
constexpr int kButtonStep = 840;

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

void setGeometryTwips(QWidget& widget, int left, int top, int width, int height) {
    widget.setGeometry(pixelsFromTwips(left), pixelsFromTwips(top), pixelsFromTwips(width),
                       pixelsFromTwips(height));
}

// The start-time upgrades fail silently once done (or without a database).
void runUpgrade(const QString& statement) {
    QString sql = statement;
    qint32 flag = 0;
    if (G_DB)
        G_DB->GF_ADOSQEXE2(sql, flag);
}

} // namespace

MainMenu::MainMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FR_MAINMENU"));
    setWindowTitle(SYSTEM_TITLE);

    LB_SYSTITLE = namedLabel(QStringLiteral("LB_SYSTITLE"), SYSTEM_TITLE, this);
    LB_SYSTITLE->setAlignment(Qt::AlignCenter);
    QFont titleFont = LB_SYSTITLE->font();
    titleFont.setPointSize(24);
    titleFont.setBold(true);
    LB_SYSTITLE->setFont(titleFont);
    LB_SYSDATEX = namedLabel(QStringLiteral("LB_SYSDATEX"), QString(), this);
    LB_SYSDATEX->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LB_LOGINTTL =
        namedLabel(QStringLiteral("LB_LOGINTTL"), QStringLiteral("ログインユーザー"), this);
    LB_LOGINUSR = namedLabel(QStringLiteral("LB_LOGINUSR"), QString(), this);

    setGeometryTwips(*LB_SYSTITLE, kMargin, 240, kDesignWidth - 2 * kMargin, 840);
    setGeometryTwips(*LB_SYSDATEX, kDesignWidth - kClockWidth - kClockRightGap, kInfoTop,
                     kClockWidth, kLineHeight);
    setGeometryTwips(*LB_LOGINTTL, kMargin + 100, kInfoTop, 1800, kLineHeight);
    setGeometryTwips(*LB_LOGINUSR, kMargin + 1900, kInfoTop, 3600, kLineHeight);

    BT_MENUITEM = makeMenuButtons(*this, QStringLiteral("BT_MENUITEM"),
                                  {QStringLiteral("顧客管理"), QStringLiteral("フロント会計"),
                                   QStringLiteral("部屋割り表"), QStringLiteral("予約取込"),
                                   QStringLiteral("宿泊拒否の記録"), QStringLiteral("帳票印刷"),
                                   QStringLiteral("マスタ保守"), QStringLiteral("データ復旧"),
                                   QStringLiteral("システム終了")},
                                  kFirstButtonTop, kButtonStep);
    connect(BT_MENUITEM[Guests], &QPushButton::clicked, this,
            [this] { openMenuWindow<GuestSearchWindow>(this); });
    connect(BT_MENUITEM[FrontDesk], &QPushButton::clicked, this,
            [this] { openMenuWindow<CalendarWindow>(this); });
    connect(BT_MENUITEM[RoomChart], &QPushButton::clicked, this, [this] {
        RoomRackWindow rack(QDate::currentDate(), this);
        showModal(rack);
    });
    connect(BT_MENUITEM[Bookings], &QPushButton::clicked, this,
            [this] { openMenuWindow<BookingImportWindow>(this); });
    connect(BT_MENUITEM[Refusals], &QPushButton::clicked, this,
            [this] { openMenuWindow<RefusalWindow>(this); });
    connect(BT_MENUITEM[Prints], &QPushButton::clicked, this,
            [this] { openMenuWindow<PrintMenu>(this); });
    connect(BT_MENUITEM[Masters], &QPushButton::clicked, this,
            [this] { openMenuWindow<MasterMenu>(this); });
    connect(BT_MENUITEM[Restore], &QPushButton::clicked, this, &MainMenu::openRestore);
    connect(BT_MENUITEM[Exit], &QPushButton::clicked, this, &MainMenu::askToExit);
    m_keys = new MenuKeys(BT_MENUITEM, this);

    TM_MENUXXXX = new QTimer(this);
    TM_MENUXXXX->setObjectName(QStringLiteral("TM_MENUXXXX"));
    TM_MENUXXXX->setInterval(1000);
    connect(TM_MENUXXXX, &QTimer::timeout, this, &MainMenu::showClock);

    resize(pixelsFromTwips(kDesignWidth), pixelsFromTwips(kDesignHeight));
    placeControls();
}

bool MainMenu::load() {
    // On a full disk nothing the clerk does could be saved: say so and end before any write.
    if (const QString problem = StartupDiskProblem(); !problem.isEmpty()) {
        showMessage(problem, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    WriteStartupSettings();
    const SessionStart start = InitMainSession(*this);
    m_ownsDatabase = start != SessionStart::OtherInstanceRunning;
    switch (start) {
    case SessionStart::Ready:
        // Before the login, which compares hashes.
        UpgradeStaffPasswords(*G_DB);
        if (SystemSettings.NINSYO == u"1") {
            LoginWindow login(this);
            showModal(login);
            if (!G_LOGINOK)
                return false;
            LB_LOGINUSR->setText(G_LOGINNAME);
        } else {
            hideLogin();
        }
        break;
    case SessionStart::OtherInstanceRunning:
        // The restore window needs the folders even though this copy never connects.
        LoadSessionSettings();
        [[fallthrough]];
    case SessionStart::NoDatabase:
        hideLogin();
        disableWork();
        break;
    }
    const QStringList& upgrades = startupUpgradeStatements();
    runUpgrade(upgrades.value(0));
    CenterForm(*this);
    runUpgrade(upgrades.value(1));
    // Our own upgrades after the two of every start, so an older database gains them in kvx
    // as it does in kvxctl.
    for (qsizetype i = 2; i < upgrades.size(); ++i)
        runUpgrade(upgrades.at(i));
    if (G_DB && G_DB->connection()) {
        // A receipt PDF a killed run left without its register row is not an issued receipt.
        SetAsideUnissuedReceipts();
        // The stays of an earlier version get a room for each night, once.
        if (const QString notice = UpgradeRoomNights(*G_DB); !notice.isEmpty())
            showMessage(notice, MsgButtons::Ok, MsgIcon::Information);
    }
    setWindowState(windowState() | Qt::WindowMaximized);

    showClock();
    TM_MENUXXXX->start();
    m_keys->focusFirst();
    return true;
}

void MainMenu::showClock() {
    LB_SYSDATEX->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日 HH時mm分ss秒")));
}

void MainMenu::hideLogin() {
    LB_LOGINTTL->hide();
    LB_LOGINUSR->hide();
}

void MainMenu::disableWork() {
    for (int i = Guests; i < Restore; ++i)
        BT_MENUITEM[i]->setEnabled(false);
}

void MainMenu::openRestore() {
    int result = QDialog::Rejected;
    {
        // The window opens the session again at the latest when it goes.
        RestoreWindow window(m_ownsDatabase, this);
        result = showModal(window);
    }
    if (result == RestoreWindow::Restored) {
        m_restored = true;
        close();
        return;
    }
    // The session was opened again; when that failed, only restore and exit are left.
    if (!G_DB || !G_DB->connection())
        disableWork();
}

void MainMenu::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_closed)
        return;
    m_closed = true;
    TM_MENUXXXX->stop();
    G_DB.reset();
    // A server has no file to copy or compact; its backups are kvxctl backup's dumps. With a
    // damaged MIRALDOS.INI the file may not be the inn's database at all.
    if (!m_ownsDatabase || m_restored || DatabaseIsServer() ||
        !SystemSettings.DatabaseProblem.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CloseBackupResult result;
    {
        CloseBackupWindow window(this);
        RunCloseBackup(appFolder(), SystemSettings.BACKUP_PATH, result,
                       {SystemSettings.BACKUP_DAYS, SystemSettings.BACKUP_MONTHS},
                       window.progress());
    }
    QApplication::restoreOverrideCursor();
    // A damaged database needs the restore; any other failure leaves the data as it is but
    // without this close's copy, which the clerk must know of before the program ends.
    if (!result.damagedCopy.isEmpty())
        showMessage(result.error +
                        QStringLiteral("\r\n次回の起動の前に、データ復旧でバックアップから戻して"
                                       "ください。"),
                    MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!result.error.isEmpty())
        showMessage(
            CloseBackupFailureMessage(result.error, DatabasePathIn(appFolder()),
                                      BackupFolder(SystemSettings.BACKUP_PATH, appFolder())),
            MsgButtons::Ok, MsgIcon::Exclamation);
    // Nor copies named ahead of the clock: only the user can tell whether they may go. That
    // the folder is shared is only worth saying along with it.
    const QString ahead = FutureCopiesWarning(result.rotation);
    if (!ahead.isEmpty()) {
        const QString shared = SharedFolderNote(result.rotation);
        showMessage(shared.isEmpty() ? ahead : ahead + QStringLiteral("\r\n") + shared,
                    MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

// F12 and システム終了 end the program only when the clerk says so: a key pressed once too
// often on the way back from a window must not end the day's work.
void MainMenu::askToExit() {
    if (showMessage(QStringLiteral("終了しますか？"), MsgButtons::YesNo, MsgIcon::Question) ==
        MsgResult::Yes)
        close();
}

void MainMenu::keyPressEvent(QKeyEvent* event) {
    if (isCloseKey(*event)) {
        askToExit();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowAboutBox();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void MainMenu::placeControls() {
    const int width = outerWidthTwips(*this);
    const int clockLeft = width - twipsFromPixels(LB_SYSDATEX->width()) - kClockRightGap;
    if (clockLeft >= 0)
        LB_SYSDATEX->move(pixelsFromTwips(clockLeft), LB_SYSDATEX->y());
    const int titleWidth = width - 2 * kMargin;
    if (titleWidth > 0)
        LB_SYSTITLE->resize(pixelsFromTwips(titleWidth), LB_SYSTITLE->height());
    centreMenuButtons(*this, BT_MENUITEM);
}

} // namespace kvx
