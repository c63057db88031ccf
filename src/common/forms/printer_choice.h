// The printer choice offered before a printout (a click on a print button): the CUPS queues,
// the default one chosen. The one way every window asks for a printer.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;

namespace kvx {

class PrinterChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrinterChoiceDialog(QWidget* parent = nullptr);
    QComboBox* printers() const { return CB_PRINTERX; }
    QString chosen() const;

private:
    QComboBox* CB_PRINTERX;
};

// The queue chosen; nullopt when the user cancelled. An empty text means no printer is set
// up (the printout is then kept as a PDF).
std::optional<QString> ChoosePrinter(QWidget* parent);

} // namespace kvx
