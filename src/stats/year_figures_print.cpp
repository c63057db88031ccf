#include "stats/year_figures_print.h"

#include "stats/year_charts.h"
#include "stats/year_table.h"

#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace kvx {

namespace {

// The page is drawn in tenths of a millimetre.
constexpr int kResolution = 300;
constexpr double kDotsPerUnit = kResolution / 254.0;
constexpr double kTitleHeight = 90;
constexpr double kRowHeight = 33;
constexpr int kTitleFont = 40;
constexpr int kTableFont = 22;
constexpr int kNoteFont = 28;
constexpr double kLabelWidth = 330;
constexpr double kPadding = 10;
constexpr double kGap = 40;
// The size a chart is laid out at before it is scaled onto its quarter of the page: its
// fonts keep the proportions they have in the window.
const QSizeF kChartSize(720, 460);

void drawTitle(QPainter& painter, const QRectF& area, const QString& title, int page, int pages) {
    QFont font = painter.font();
    font.setPixelSize(kTitleFont);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), kTitleHeight),
                     Qt::AlignLeft | Qt::AlignTop, title);
    font.setBold(false);
    font.setPixelSize(kTableFont);
    painter.setFont(font);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), kTitleHeight),
                     Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1 / %2").arg(page).arg(pages));
}

void drawChart(QPainter& painter, QChart* chart, const QRectF& target) {
    QGraphicsScene scene; // owns the chart from here
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), kChartSize));
    scene.render(&painter, target, QRectF(QPointF(0, 0), kChartSize));
}

void drawCharts(QPainter& painter, const QRectF& area, const YearFigures& figures) {
    const double top = area.top() + kTitleHeight;
    const double width = area.width() / 2;
    const double height = (area.bottom() - top) / 2;
    for (int i = 0; i < int(std::size(kStatsFigures)); ++i) {
        const QRectF target(area.left() + (i % 2) * width, top + (i / 2) * height, width, height);
        drawChart(painter, YearFigureChart(kStatsFigures[i], figures), target);
    }
}

// One row of the table at `top`; the heading row shaded, a figure's own row under a heavier
// line that sets it off from the figure above.
void drawRow(QPainter& painter, const QRectF& area, double top, const QStringList& cells,
             bool heading, bool figureStart) {
    const double columnWidth =
        (area.width() - kLabelWidth) / std::max<qsizetype>(1, cells.size() - 1);
    if (heading)
        painter.fillRect(QRectF(area.left(), top, area.width(), kRowHeight),
                         QColor(0xe8, 0xe8, 0xe8));
    painter.setPen(QPen(Qt::black, figureStart || heading ? 3 : 1));
    painter.drawLine(QPointF(area.left(), top), QPointF(area.right(), top));
    painter.setPen(Qt::black);
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const double left =
            c == 0 ? area.left() : area.left() + kLabelWidth + (c - 1) * columnWidth;
        const double width = c == 0 ? kLabelWidth : columnWidth;
        const QRectF cell(left + kPadding, top, width - 2 * kPadding, kRowHeight);
        const Qt::Alignment alignment = c == 0    ? Qt::AlignLeft
                                        : heading ? Qt::AlignHCenter
                                                  : Qt::AlignRight;
        painter.drawText(cell, alignment | Qt::AlignVCenter, cells[c]);
    }
}

void drawTableBottom(QPainter& painter, const QRectF& area, double bottom) {
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPointF(area.left(), bottom), QPointF(area.right(), bottom));
}

double noteHeight(QPainter& painter, const QRectF& area, const QString& note) {
    return painter
        .boundingRect(QRectF(area.left(), 0, area.width(), 10000), Qt::AlignLeft | Qt::TextWordWrap,
                      note)
        .height();
}

} // namespace

QByteArray YearFiguresPdf(const YearFigures& figures) {
    const TableSheet sheet = YearFiguresSheet(figures);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(sheet.title);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer) || sheet.rows.isEmpty())
        return {};
    painter.scale(kDotsPerUnit, kDotsPerUnit);
    const QRect page = writer.pageLayout().paintRectPixels(kResolution);
    const QRectF area(0, 0, page.width() / kDotsPerUnit, page.height() / kDotsPerUnit);

    // The pages planned first, so that each can say "n / pages": the charts, the table with
    // its heading on each page, and the definitions under its last rows where they fit.
    QFont noteFont = painter.font();
    noteFont.setPixelSize(kNoteFont);
    painter.setFont(noteFont);
    double notesHeight = 0;
    for (const QString& note : sheet.notes)
        notesHeight += noteHeight(painter, area, note);
    const qsizetype bodyRows = sheet.rows.size() - 1;
    const int rowsPerPage = std::max(1, int((area.height() - kTitleHeight) / kRowHeight) - 1);
    const int tablePages = std::max<int>(1, int((bodyRows + rowsPerPage - 1) / rowsPerPage));
    const qsizetype lastRows = bodyRows - qsizetype(tablePages - 1) * rowsPerPage;
    const double tableEnd = area.top() + kTitleHeight + double(lastRows + 1) * kRowHeight;
    const bool notesApart = tableEnd + kGap + notesHeight > area.bottom();
    const int pages = 1 + tablePages + (notesApart ? 1 : 0);

    drawTitle(painter, area, sheet.title, 1, pages);
    drawCharts(painter, area, figures);

    double y = 0;
    for (int t = 0; t < tablePages; ++t) {
        writer.newPage();
        drawTitle(painter, area, sheet.title, 2 + t, pages);
        y = area.top() + kTitleHeight;
        drawRow(painter, area, y, sheet.rows.first(), true, false);
        y += kRowHeight;
        const qsizetype first = 1 + qsizetype(t) * rowsPerPage;
        const qsizetype end = std::min<qsizetype>(sheet.rows.size(), first + rowsPerPage);
        for (qsizetype r = first; r < end; ++r) {
            // The rows come in threes: the figure, the year before, the change.
            drawRow(painter, area, y, sheet.rows[r], false, (r - 1) % 3 == 0);
            y += kRowHeight;
        }
        drawTableBottom(painter, area, y);
    }
    if (notesApart) {
        writer.newPage();
        drawTitle(painter, area, sheet.title, pages, pages);
        y = area.top() + kTitleHeight;
    } else {
        y += kGap;
    }
    painter.setFont(noteFont);
    for (const QString& note : sheet.notes) {
        const double height = noteHeight(painter, area, note);
        painter.drawText(QRectF(area.left(), y, area.width(), height),
                         Qt::AlignLeft | Qt::TextWordWrap, note);
        y += height;
    }
    painter.end();
    return buffer.data();
}

} // namespace kvx
