// The button lists of the three menus: buttons of one size stacked under one another and
// kept centred on the window's width, and F12 as the key that closes a menu.
#pragma once

#include "forms/modal.h"

#include <QList>
#include <QString>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace kvx {

// Design sizes of the menus (twips).
inline constexpr int kMenuButtonWidthTwips = 4800;
inline constexpr int kMenuButtonHeightTwips = 720;

int pixelsFromTwips(int twips);
int twipsFromPixels(int pixels);
// The window's outer width (frame included), in twips.
int outerWidthTwips(const QWidget& window);

// Buttons named prefix + "_" + index, one per caption (an empty caption makes a button that
// does nothing), the first at topTwips, each the next stepTwips lower.
QList<QPushButton*> makeMenuButtons(QWidget& menu, const QString& prefix,
                                    const QList<QString>& captions, int topTwips, int stepTwips);

// Left = (W − button width − 800) / 2 for every button, W the outer width; a window too
// narrow for that (minimised, say) leaves them where they are.
void centreMenuButtons(const QWidget& menu, const QList<QPushButton*>& buttons);

// F12 without modifiers.
bool isCloseKey(const QKeyEvent& event);

// Opens a window of the class modally over the menu and waits until it is closed.
template <class Window> void openMenuWindow(QWidget* menu) {
    Window window(menu);
    showModal(window);
}

} // namespace kvx
