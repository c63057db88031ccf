// The keys every window answers alike, so a clerk never has to reach for the mouse:
// - Enter in an entry field moves on as Tab does; on a focused button it presses it. A data
//   window never saves on Enter (a stray Enter must not store a half-typed stay); windows with
//   one obvious action (login, a print window) act on Enter in their last field.
// - Esc cancels a dialog and, in a window with function keys, is its close key (F12), with the
//   window's unsaved-data guard. The main menu ignores it: closing it ends the program.
// - In a menu the arrow keys move between the buttons and Enter opens the one focused.
// - Lists open their record on Enter (each list window wires its own row).
#pragma once

#include <QList>
#include <QObject>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace kvx {

bool isEnterKey(const QKeyEvent& event);
bool isEscapeKey(const QKeyEvent& event);

// An entry field Enter moves on from: a one-line text, a list box, a number or date box, a
// check or option box — not a cell of a grid (the grid moves itself) nor a text of several
// lines (Enter breaks the line there).
bool isEntryField(const QWidget* widget);

// Enter where `focus` is: a focusable push button is pressed, an entry field hands the
// focus on. Returns whether it did either.
bool enterMovesOnOrPresses(QWidget* focus);

// Arrow keys and Enter on the buttons of a menu: Up/Left to the previous usable button,
// Down/Right to the next (round), Enter presses. Blank or disabled buttons are skipped.
class MenuKeys : public QObject {
public:
    MenuKeys(const QList<QPushButton*>& buttons, QObject* parent);

    // The first usable button takes the focus (called when the menu shows).
    void focusFirst() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool usable(const QPushButton* button) const;
    void moveFrom(int index, int step) const;

    QList<QPushButton*> m_buttons;
};

} // namespace kvx
