#include "forms/modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace kvx {

namespace {

ModalHandler& currentHandler() {
    static ModalHandler handler;
    return handler;
}

} // namespace

int showModal(QDialog& dialog) {
    if (const ModalHandler& handler = currentHandler())
        return handler(dialog);
    // When the window closes, the keys go back to the window that opened it, not nowhere.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int result = dialog.exec();
    if (focus && focus->isVisible()) {
        focus->activateWindow();
        focus->setFocus();
    }
    return result;
}

ModalHandler setModalHandler(ModalHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

} // namespace kvx
