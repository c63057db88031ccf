// The base of the two sub-menus: a maximised window with one column of centred buttons
// BT_MENUXXXX_0.. whose last one, like F12 and Esc, closes it. The arrow keys move between
// the buttons and Enter opens the one focused.
#pragma once

#include <QDialog>
#include <QList>

class QPushButton;

namespace kvx {

class SubMenu : public QDialog {
public:
    QPushButton* menuButton(int index) const { return BT_MENUXXXX.value(index); }

protected:
    // Centres and maximises itself; the last caption closes the menu.
    SubMenu(const QString& name, const QString& caption, const QList<QString>& captions,
            QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QPushButton*> BT_MENUXXXX;
};

} // namespace kvx
