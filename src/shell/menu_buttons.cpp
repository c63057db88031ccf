#include "menu_buttons.h"

#include "forms/form_layout.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace kvx {

int pixelsFromTwips(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

int twipsFromPixels(int pixels) {
    return pixels * kTwipsPerPixel;
}

int outerWidthTwips(const QWidget& window) {
    return twipsFromPixels(window.frameGeometry().width());
}

QList<QPushButton*> makeMenuButtons(QWidget& menu, const QString& prefix,
                                    const QList<QString>& captions, int topTwips, int stepTwips) {
    QList<QPushButton*> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QPushButton(captions[i], &menu);
        button->setObjectName(prefix + QStringLiteral("_%1").arg(i));
        button->setAutoDefault(false);
        // The clerk works the menus by keys: the button Enter would open stands out from the
        // start, not only after a key was pressed.
        button->setStyleSheet(
            QStringLiteral("QPushButton:focus { border: 2px solid #1f5fbf; border-radius: 3px; "
                           "background-color: #e3edfb; font-weight: bold; }"));
        button->setGeometry(0, pixelsFromTwips(topTwips + i * stepTwips),
                            pixelsFromTwips(kMenuButtonWidthTwips),
                            pixelsFromTwips(kMenuButtonHeightTwips));
        buttons.append(button);
    }
    return buttons;
}

void centreMenuButtons(const QWidget& menu, const QList<QPushButton*>& buttons) {
    const int width = outerWidthTwips(menu);
    for (QPushButton* button : buttons) {
        const int left = (width - twipsFromPixels(button->width()) - 800) / 2;
        if (left >= 0)
            button->move(pixelsFromTwips(left), button->y());
    }
}

bool isCloseKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_F12 &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace kvx
