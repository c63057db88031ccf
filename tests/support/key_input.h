// Keys as the platform delivers them to the windows: through the application to a
// widget, so that the window's function keys and the grid's editing see them as typed.
#pragma once

#include "grid/grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QWidget>

namespace kvx::test {

inline void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents(); // Enter in a cell editor is handled queued
}

// A key pressed where the focus is.
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // With nothing focused (a window whose fields are all disabled) the window gets the key.
    QWidget* target = QApplication::focusWidget();
    sendKey(target ? target : QApplication::activeWindow(), key, modifiers);
}

// Text typed where the focus is, one character per key (any script).
inline void typeText(const QString& text) {
    for (QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue()
                        : c.isLetter() && c.unicode() < 0x80
                            ? Qt::Key_A + (c.toUpper().unicode() - u'A')
                            : Qt::Key_unknown;
        sendKey(QApplication::focusWidget(), key, Qt::NoModifier, QString(c));
    }
}

inline bool waitForActive(QWidget& window) {
    window.show();
    window.activateWindow();
    const QDeadlineTimer deadline(5000);
    while (!window.isActiveWindow() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return window.isActiveWindow();
}

// Types into a grid cell as a clerk does: the cell made current, the text typed, Enter.
inline void typeIntoCell(Grid& grid, int col, int row, const QString& text) {
    grid.setFocus();
    grid.setActiveCell(col, row);
    typeText(text);
    press(Qt::Key_Return);
}

// Chooses the entry of a list cell with the keyboard: Alt+Down opens the list, Down moves
// to the entry, Enter takes it.
inline void chooseInCell(Grid& grid, int col, int row, int index) {
    grid.setFocus();
    grid.setActiveCell(col, row);
    press(Qt::Key_Down, Qt::AltModifier);
    if (auto* combo = grid.findChild<QComboBox*>())
        combo->hidePopup();
    // From the first entry, whatever the cell held before.
    press(Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
}

} // namespace kvx::test
