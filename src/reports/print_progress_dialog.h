// The progress of a printout as the print windows show it: a bar that moves per step (a
// card filled, a chunk rendered) and キャンセル, which stops the printout with nothing sent.
// It shows at once and is gone before the job is sent, so the message that follows is seen.
#pragma once

#include "reports/report_printing.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace kvx {

class PrintProgressDialog {
public:
    PrintProgressDialog(QWidget* window, const QString& objectName, const QString& label);
    ~PrintProgressDialog();

    // For printReportSheet and printSheetCopies; valid while this dialog lives.
    PrintProgress progress();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace kvx
