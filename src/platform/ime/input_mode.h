// Switching a text field between Japanese input (input method on) and half-width input
// (input method off), the way the windows declare their fields.
#pragma once

class QWidget;

namespace kvx {

void setJapaneseInput(QWidget* field, bool japanese);

} // namespace kvx
