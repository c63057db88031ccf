#include "forms/key_convention.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kvx {

namespace {

Qt::KeyboardModifiers plain(const QKeyEvent& event) {
    return event.modifiers() & ~Qt::KeypadModifier;
}

bool insideItemView(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(widget))
            return true;
        if (widget->isWindow())
            return false;
    }
    return false;
}

} // namespace

bool isEnterKey(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           plain(event) == Qt::NoModifier;
}

bool isEscapeKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Escape && plain(event) == Qt::NoModifier;
}

bool isEntryField(const QWidget* widget) {
    if (!widget || insideItemView(widget))
        return false;
    if (qobject_cast<const QPushButton*>(widget))
        return false;
    // (the line edit inside an editable list box or a number box is a QLineEdit too)
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget);
}

bool enterMovesOnOrPresses(QWidget* focus) {
    if (!focus || !focus->isEnabled())
        return false;
    if (auto* button = qobject_cast<QPushButton*>(focus);
        button && button->focusPolicy() != Qt::NoFocus && !insideItemView(button)) {
        button->click();
        return true;
    }
    if (!isEntryField(focus))
        return false;
    // Moves on exactly as Tab does, whatever the window's tab order.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
    return true;
}

MenuKeys::MenuKeys(const QList<QPushButton*>& buttons, QObject* parent)
    : QObject(parent), m_buttons(buttons) {
    for (QPushButton* button : m_buttons)
        button->installEventFilter(this);
}

void MenuKeys::focusFirst() const {
    moveFrom(-1, 1);
}

bool MenuKeys::usable(const QPushButton* button) const {
    return button->isEnabled() && !button->isHidden() && !button->text().isEmpty();
}

void MenuKeys::moveFrom(int index, int step) const {
    const int count = int(m_buttons.size());
    for (int i = 1; i <= count; ++i) {
        QPushButton* next = m_buttons[((index + step * i) % count + count) % count];
        if (usable(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int index = int(m_buttons.indexOf(static_cast<QPushButton*>(watched)));
    if (index < 0 || plain(*key) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        moveFrom(index, -1);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        moveFrom(index, 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (usable(m_buttons[index]))
            m_buttons[index]->click();
        return true;
    default:
        return false;
    }
}

} // namespace kvx
