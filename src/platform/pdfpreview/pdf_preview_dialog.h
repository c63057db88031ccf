// Print preview (caption "印刷プレビュー"): shows a rendered printout and prints it on the
// printer chosen in its list (the CUPS default preselected).
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPdfDocument;

namespace kvx {

class SpreadsheetPrinter;

class PdfPreviewDialog : public QDialog {
    Q_OBJECT
public:
    PdfPreviewDialog(const QString& pdfPath, SpreadsheetPrinter& printer,
                     QWidget* parent = nullptr);

    // False when the PDF could not be read (the view then stays empty).
    bool isLoaded() const;
    // Prints the shown PDF on the chosen printer; the print button calls it.
    bool printShown();

private:
    // The preferred size where the screen has room, the screen's free area less the window
    // frame where not (a 1366 x 768 laptop), centred in that area.
    void fitIntoScreen();

    QString m_pdfPath;
    SpreadsheetPrinter& m_printer;
    QPdfDocument* m_document;
    QComboBox* m_printers;
};

} // namespace kvx
