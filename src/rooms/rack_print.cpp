/*
 * Draws the chart into an A4 landscape PDF held in memory. It sizes an offscreen RoomRackView to
 * the whole chart and renders slices of its viewport. The chart is scaled to fill the page width,
 * and each page gets the numbered title, the nights' header and then its share of whole rows.
 */
#include "rooms/rack_print.h"

#include "rooms/rack_geometry.h"
#include "rooms/rack_picture.h"
#include "rooms/room_rack_view.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace kvx {

namespace {

// The chart's width on paper, in its pixels: a night's column wide enough for a guest's name
// over 14 nights, and a month still readable on one page's width.
constexpr int kPrintWidth = 1600;
constexpr int kTitleHeight = 36; // in chart pixels

} // namespace

QByteArray rackPdf(const RackPicture& picture, const QString& title) {
    RoomRackView view;
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.hideCursor();
    const int nights = int(picture.nights.size());
    const int rows = int(picture.rows.size());
    // The width beside the row heads is shared among the nights and clamped. A long span gets
    // columns no narrower than the minimum, and the page scale below then shrinks the wider chart
    // to fit. max(1, nights) guards an empty night list.
    const int columnWidth =
        std::clamp((kPrintWidth - RackGeometry::leftWidth()) / std::max(1, nights),
                   RackGeometry::kMinColumnWidth, RackGeometry::kMaxColumnWidth);
    const int width = RackGeometry::leftWidth() + nights * columnWidth;
    view.resize(width, RackGeometry::kHeaderHeight + rows * RackGeometry::kRowHeight);
    view.setPicture(picture);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    const double scale = double(page.width()) / width;
    painter.scale(scale, scale);
    // Whole rows on each page, under the title and the nights' header.
    const int pageHeight = int(page.height() / scale);
    // The page height in chart pixels, less the title and the header, gives the rows per page, at
    // least one. Example: 25 rows at 10 a page make 3 pages, the last with 5 rows.
    const int rowsPerPage = std::max(1, (pageHeight - kTitleHeight - RackGeometry::kHeaderHeight) /
                                            RackGeometry::kRowHeight);
    const int pages = std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
    QFont titleFont = painter.font();
    titleFont.setPixelSize(18);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        painter.setFont(titleFont);
        painter.drawText(QRect(0, 0, width, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         title + QStringLiteral("　%1 / %2").arg(p + 1).arg(pages));
        const QRect header(0, 0, width, RackGeometry::kHeaderHeight);
        // The header is rendered again on every page just under the title, with that page's rows
        // after it.
        view.viewport()->render(&painter, QPoint(0, kTitleHeight), QRegion(header));
        const int firstRow = p * rowsPerPage;
        const int count = std::min(rowsPerPage, rows - firstRow);
        const QRect body(0, RackGeometry::kHeaderHeight + firstRow * RackGeometry::kRowHeight,
                         width, count * RackGeometry::kRowHeight);
        view.viewport()->render(&painter, QPoint(0, kTitleHeight + RackGeometry::kHeaderHeight),
                                QRegion(body));
    }
    // The painter is ended before the buffer is read, so the writer has finished the document.
    painter.end();
    return buffer.data();
}

} // namespace kvx
