#include "sub_menu.h"

#include "forms/form_layout.h"
#include "forms/key_convention.h"
#include "menu_buttons.h"

#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

namespace kvx {

namespace {

constexpr int kFirstTopTwips = 1200;
constexpr int kStepTwips = 960;
constexpr int kDesignWidthTwips = 9600;
constexpr int kDesignHeightTwips = 9600;
constexpr int kBottomMarginTwips = 240;

// The design's step, closed up for a long menu so its last button stays within the design
// height (a 768-pixel screen shows no more).
int stepTwips(qsizetype buttons) {
    if (buttons < 2)
        return kStepTwips;
    const int room =
        kDesignHeightTwips - kFirstTopTwips - kMenuButtonHeightTwips - kBottomMarginTwips;
    return std::min(kStepTwips, room / int(buttons - 1));
}

} // namespace

SubMenu::SubMenu(const QString& name, const QString& caption, const QList<QString>& captions,
                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    BT_MENUXXXX = makeMenuButtons(*this, QStringLiteral("BT_MENUXXXX"), captions, kFirstTopTwips,
                                  stepTwips(captions.size()));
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
