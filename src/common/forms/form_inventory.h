// The developer dump of a window's controls (FORM_INF = 1 in MIRALDOS.INI).
#pragma once

class QWidget;

namespace kvx {

// Writes FORM_INF_PATH + the window's objectName + ".csv" (UTF-8, tab-separated, replaced
// when present): per text box, masked box, combo box, button, grid and "lbl…" label one
// line "caption, window, control, Tag property, type, tab index"; after a grid one line
// per column "caption, window, <grid>_COL001, header text". Does nothing when FORM_INF_PATH
// is empty; false when the file could not be written.
bool DumpFormInventory(const QWidget& form);

} // namespace kvx
