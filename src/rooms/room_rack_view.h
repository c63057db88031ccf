// The chart of the room rack: painted by hand rather than a cell widget per night, so that a
// month of thirty rooms opens at once and a move repaints only the bars it changed. Fixed
// date header and room names; the body scrolls. It keeps a night cursor (arrows, Home, End)
// and shows a stay being carried; what a key or a drag means is the window's business:
// the view tells what was pressed, dragged and dropped where.
#pragma once

#include "rooms/rack_geometry.h"
#include "rooms/rack_picture.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <optional>

namespace kvx {

// A stay on its way to another row: its nights, the row it would land in, its text.
struct RackCarried {
    StayKey stay;
    int row = 0;
    int firstNight = 0;
    int lastNight = 0;
    QString text;
};

class RoomRackView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RoomRackView(QWidget* parent = nullptr);

    const RackPicture& picture() const { return m_picture; }
    // A new picture; with the same rows and nights only what differs is repainted.
    void setPicture(RackPicture picture);

    int cursorRow() const { return m_cursorRow; }
    int cursorNight() const { return m_cursorNight; }
    // Clipped to the chart; scrolls the cell into view.
    void setCursorCell(int row, int night);

    // A chart drawn for paper shows no cursor.
    void hideCursor() { m_cursorShown = false; }

    const std::optional<RackCarried>& carried() const { return m_carried; }
    void setCarried(std::optional<RackCarried> carried);

    const RackGeometry& geometry() const { return m_geometry; }
    // The centre of a cell on the viewport (scrolled into view first), for the mouse.
    QPoint cellCentre(int row, int night);

signals:
    void cursorMoved(int row, int night);
    // A double-click on a cell.
    void cellActivated(int row, int night);
    // The mouse took the bar under (row, night) and moved; `fromNight` is whether Shift was
    // held at the press (the nights from there on), else the whole stay.
    void dragStarted(int row, int night, bool fromNight);
    void dragMoved(int row, int night);
    // The mouse let go over a cell, or outside the chart (row -1).
    void dropped(int row, int night);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void relayout();
    QPoint bodyOrigin() const; // where body (0, 0) is on the viewport
    QRect onViewport(const QRect& bodyRect) const;
    void updateBody(const QRect& bodyRect);
    // Row and night under a viewport point; -1 each outside the body.
    std::pair<int, int> cellAt(QPoint at) const;
    void ensureVisible(int row, int night);

    void paintBody(QPainter& painter, const QRect& dirty);
    void paintBar(QPainter& painter, const ChartBar& bar, bool lifted);
    void paintCarried(QPainter& painter);
    void paintHeader(QPainter& painter);
    void paintRowHeads(QPainter& painter);

    RackPicture m_picture;
    RackGeometry m_geometry;
    int m_cursorRow = 0;
    int m_cursorNight = 0;
    bool m_cursorShown = true;
    std::optional<RackCarried> m_carried;
    std::optional<QPoint> m_pressedAt;
    bool m_pressedWithShift = false;
    bool m_dragging = false;
};

} // namespace kvx
