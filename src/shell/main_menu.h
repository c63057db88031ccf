// FR_MAINMENU 旅館フロント会計システム — the first window, open for the whole run. Its load runs
// the start-up, the login (NINSYO "1") and the start-time upgrades; its buttons open the
// working windows; closing it releases the database session and runs the close sequence
// (backup copy, compaction, second copy) — unless this copy does not own the database
// (another copy of kvx runs in the folder) or a copy was just restored. F12 and システム終了
// ask first.
#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace kvx {

class MenuKeys;

class MainMenu : public QWidget {
public:
    explicit MainMenu(QWidget* parent = nullptr);

    // False when the program must end at once, before any copy is made (login cancelled, or
    // the disk is full and was told so).
    bool load();
    // This copy holds the application folder's lock and works on its database.
    bool ownsDatabase() const { return m_ownsDatabase; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showClock();
    void hideLogin();
    void disableWork();
    void openRestore();
    void askToExit();
    void placeControls();

    QLabel* LB_SYSTITLE;
    QLabel* LB_SYSDATEX;
    QLabel* LB_LOGINTTL;
    QLabel* LB_LOGINUSR;
    // BT_MENUITEM_0 .. BT_MENUITEM_8, one per MenuItem
    QList<QPushButton*> BT_MENUITEM;
    QTimer* TM_MENUXXXX;
    MenuKeys* m_keys;
    bool m_ownsDatabase = false;
    bool m_restored = false;
    bool m_closed = false;
};

} // namespace kvx
