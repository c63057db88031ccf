#include "forms/modal.h"

#include <QDialog>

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
    return dialog.exec();
}

ModalHandler setModalHandler(ModalHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

} // namespace kvx
