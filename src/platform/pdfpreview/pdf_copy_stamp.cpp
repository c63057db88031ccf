#include "pdfpreview/pdf_copy_stamp.h"

#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

namespace kvx {

bool WriteStampedPdfCopy(const QString& source, const QString& target, const QString& mark,
                         const QString& voidMark) {
    QPdfDocument document;
    if (document.load(source) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    constexpr int kDpi = 200;
    QPdfWriter writer(target);
    writer.setResolution(kDpi);
    writer.setCreator(QStringLiteral("kvx"));
    QPainter painter;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        if (page == 0 ? !painter.begin(&writer) : !writer.newPage())
            return false;
        const QSize pixels = (points * kDpi / 72.0).toSize();
        const QImage image = document.render(page, pixels);
        if (image.isNull())
            return false;
        painter.drawImage(QRect(QPoint(0, 0), pixels), image);
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(pixels.height() / 28);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QPen(Qt::red, pixels.height() / 400.0));
        const QRect box(pixels.width() * 62 / 100, pixels.height() / 60, pixels.width() * 35 / 100,
                        pixels.height() / 20);
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, mark);
        if (!voidMark.isEmpty()) {
            const QRect wide(pixels.width() * 35 / 100, box.bottom() + pixels.height() / 100,
                             pixels.width() * 62 / 100, box.height());
            painter.drawRect(wide);
            painter.drawText(wide, Qt::AlignCenter, voidMark);
        }
    }
    return painter.end();
}

} // namespace kvx
