#include "forms/printer_choice.h"

#include "forms/modal.h"
#include "spreadsheet/cups_printers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kvx {

PrinterChoiceDialog::PrinterChoiceDialog(QWidget* parent)
    : QDialog(parent), CB_PRINTERX(new QComboBox(this)) {
    setObjectName(QStringLiteral("CD_PRINTERX"));
    setWindowTitle(QStringLiteral("印刷"));
    CB_PRINTERX->setObjectName(QStringLiteral("CB_PRINTERX"));
    CB_PRINTERX->addItems(installedPrinters());
    const int current = CB_PRINTERX->findText(defaultPrinter());
    if (current >= 0)
        CB_PRINTERX->setCurrentIndex(current);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("プリンタ名"), this));
    layout->addWidget(CB_PRINTERX);
    layout->addWidget(buttons);
}

QString PrinterChoiceDialog::chosen() const {
    return CB_PRINTERX->currentText();
}

std::optional<QString> ChoosePrinter(QWidget* parent) {
    PrinterChoiceDialog dialog(parent);
    if (showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace kvx
