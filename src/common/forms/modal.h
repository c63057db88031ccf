// The one way every window opens a modal child window. Tests replace the handler to act in
// the child (press its keys, fill its fields) instead of waiting for a user.
#pragma once

#include <functional>

class QDialog;

namespace kvx {

using ModalHandler = std::function<int(QDialog&)>;

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected, or the
// code it was closed with).
int showModal(QDialog& dialog);

// Installs a handler and returns the previous one; an empty handler restores QDialog::exec.
ModalHandler setModalHandler(ModalHandler handler);

} // namespace kvx
