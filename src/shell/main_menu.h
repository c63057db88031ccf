// FR_MAINMENU 旅館フロント会計システム — the first window. For now it runs the start-up and
// offers the six menu buttons; the windows behind them, the login, the clock and the close
// sequence are still to come.
#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kvx {

class FR_MAINMENU : public QWidget {
public:
    explicit FR_MAINMENU(QWidget* parent = nullptr);

    // The load: the start-up. False when the program must end at once without showing the
    // window (another copy runs in this folder).
    bool load();

private:
    QLabel* LB_SYSTITLE;
    QLabel* LB_LOGINTTL;
    QLabel* LB_LOGINUSR;
    // BT_MENUITEM_0 .. BT_MENUITEM_5
    QList<QPushButton*> BT_MENUITEM;
};

} // namespace kvx
