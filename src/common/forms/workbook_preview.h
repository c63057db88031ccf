// A workbook made for one look: filled, saved in a temporary folder under `fileName` (the
// footer's "&F"), rendered by LibreOffice and shown in the print preview, from which the clerk
// prints. The workbook goes when the preview closes. Every failure is told to the clerk.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace kvx {

class NewWorkbook;

// `rendered`, when given, sees the PDF before the preview shows it (the guest register makes
// its copy readable only by the inn's account).
void PreviewNewWorkbook(QWidget* parent, const QString& fileName,
                        const std::function<void(NewWorkbook&)>& fill,
                        const std::function<void(const QString& pdf)>& rendered = {});

// A PDF drawn by the program itself, kept in the output folder under `baseName` with the time
// and shown in the same preview.
void PreviewDrawnPdf(QWidget* parent, const QString& baseName, const QByteArray& pdf);

} // namespace kvx
