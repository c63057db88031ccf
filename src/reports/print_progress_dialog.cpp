#include "reports/print_progress_dialog.h"

#include <QProgressDialog>

namespace kvx {

PrintProgressDialog::PrintProgressDialog(QWidget* window, const QString& objectName,
                                         const QString& label)
    : m_dialog(
          std::make_unique<QProgressDialog>(label, QStringLiteral("キャンセル"), 0, 1, window)) {
    m_dialog->setObjectName(objectName);
    m_dialog->setWindowTitle(window->windowTitle());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoReset(false); // a reset would forget a cancel pressed while rendering
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
}

PrintProgressDialog::~PrintProgressDialog() = default;

PrintProgress PrintProgressDialog::progress() {
    return [this](int done, int steps) {
        m_dialog->setMaximum(steps);
        m_dialog->setValue(done);
        const bool proceed = !m_dialog->wasCanceled();
        if (done >= steps || !proceed)
            m_dialog->hide();
        return proceed;
    };
}

} // namespace kvx
