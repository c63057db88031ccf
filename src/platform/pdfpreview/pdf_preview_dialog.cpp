#include "pdfpreview/pdf_preview_dialog.h"

#include "spreadsheet/cups_printers.h"
#include "spreadsheet/spreadsheet_printer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

PdfPreviewDialog::PdfPreviewDialog(const QString& pdfPath, SpreadsheetPrinter& printer,
                                   QWidget* parent)
    : QDialog(parent), m_pdfPath(pdfPath), m_printer(printer), m_document(new QPdfDocument(this)),
      m_printers(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    resize(900, 1000);

    m_printers->setObjectName(QStringLiteral("CB_PRINTERX"));
    m_printers->addItems(installedPrinters());
    const QString preferred = defaultPrinter();
    if (!preferred.isEmpty())
        m_printers->setCurrentText(preferred);

    auto* print = new QPushButton(QStringLiteral("印刷"), this);
    print->setObjectName(QStringLiteral("BT_PRINTXXX"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("BT_ENDXXXXX"));
    connect(print, &QPushButton::clicked, this, &PdfPreviewDialog::printShown);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("プリンタ"), this));
    bar->addWidget(m_printers, 1);
    bar->addWidget(print);
    bar->addWidget(close);

    auto* view = new QPdfView(this);
    view->setObjectName(QStringLiteral("pdfView"));
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_document->load(pdfPath);
    view->setDocument(m_document);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view, 1);
}

bool PdfPreviewDialog::isLoaded() const {
    return m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
}

bool PdfPreviewDialog::printShown() {
    return m_printer.printPdf(m_pdfPath, m_printers->currentText());
}

} // namespace kvx
