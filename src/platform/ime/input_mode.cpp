/*
 * Turns a widget's input method on or off and sets the Latin-only and prefer-Latin hints to the
 * opposite. When the field has focus, the input method is asked to re-read the enabled state and
 * hints, so the change applies without the field losing focus.
 */
#include "ime/input_mode.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace kvx {

void setJapaneseInput(QWidget* field, bool japanese) {
    field->setAttribute(Qt::WA_InputMethodEnabled, japanese);
    Qt::InputMethodHints hints = field->inputMethodHints();
    hints.setFlag(Qt::ImhLatinOnly, !japanese);
    hints.setFlag(Qt::ImhPreferLatin, !japanese);
    field->setInputMethodHints(hints);
    if (field->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

} // namespace kvx
