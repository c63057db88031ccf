#include "sub_menu.h"

#include "forms/form_layout.h"
#include "forms/key_convention.h"
#include "menu_buttons.h"

#include <QKeyEvent>
#include <QPushButton>

namespace kvx {

namespace {

constexpr int kFirstTopTwips = 1200;
constexpr int kStepTwips = 960;
constexpr int kDesignWidthTwips = 9600;
constexpr int kDesignHeightTwips = 9600;

} // namespace

SubMenu::SubMenu(const QString& name, const QString& caption, const QList<QString>& captions,
                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    BT_MENUXXXX =
        makeMenuButtons(*this, QStringLiteral("BT_MENUXXXX"), captions, kFirstTopTwips, kStepTwips);
    connect(BT_MENUXXXX.last(), &QPushButton::clicked, this, &QWidget::close);
    resize(pixelsFromTwips(kDesignWidthTwips), pixelsFromTwips(kDesignHeightTwips));
    CenterForm(*this);
    centreMenuButtons(*this, BT_MENUXXXX);
    setWindowState(windowState() | Qt::WindowMaximized);
    (new MenuKeys(BT_MENUXXXX, this))->focusFirst();
}

void SubMenu::keyPressEvent(QKeyEvent* event) {
    if (isCloseKey(*event) || isEscapeKey(*event))
        close();
    event->accept(); // not the dialog's own Esc and Enter
}

void SubMenu::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    centreMenuButtons(*this, BT_MENUXXXX);
}

} // namespace kvx
