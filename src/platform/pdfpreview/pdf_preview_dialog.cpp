#include "pdfpreview/pdf_preview_dialog.h"

#include "spreadsheet/cups_printers.h"
#include "spreadsheet/spreadsheet_printer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kvx {

namespace {

// A page at a readable width where the screen has room for it.
constexpr QSize kPreferredSize(900, 1000);
// Title bar and borders the window manager adds, not known before the window is shown.
constexpr QSize kFrameAllowance(16, 40);

} // namespace

PdfPreviewDialog::PdfPreviewDialog(const QString& pdfPath, SpreadsheetPrinter& printer,
                                   QWidget* parent)
    : QDialog(parent), m_pdfPath(pdfPath), m_printer(printer), m_document(new QPdfDocument(this)),
      m_printers(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    fitIntoScreen();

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

void PdfPreviewDialog::fitIntoScreen() {
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    if (!shown)
        return resize(kPreferredSize);
    const QRect available = shown->availableGeometry();
    const QSize size = kPreferredSize.boundedTo(available.size() - kFrameAllowance);
    resize(size);
    // move() places the frame's corner.
    const QSize outer = size + kFrameAllowance;
    move(available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                      (available.height() - outer.height()) / 2));
}

bool PdfPreviewDialog::isLoaded() const {
    return m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
}

bool PdfPreviewDialog::printShown() {
    return m_printer.printPdf(m_pdfPath, m_printers->currentText());
}

} // namespace kvx
