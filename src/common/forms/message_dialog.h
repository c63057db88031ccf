// The message function's window: a QMessageBox with Japanese button texts.
#pragma once

namespace kvx {

// Routes showMessage to a modal QMessageBox over the active window. The first button is
// the default; Escape answers OK, Cancel or No.
void installMessageDialog();

} // namespace kvx
