/*
 * Draws the room rack as a grid of rooms against nights and turns keys and mouse actions into
 * signals, leaving every move to the widget's owner. The owner hands in a RackPicture through
 * setPicture and the drag's ghost through setCarried. relayout derives the geometry and scroll
 * ranges from the picture's row and night counts. Body rectangles are kept in body coordinates,
 * which bodyOrigin shifts past the fixed header and row heads onto the viewport. The cursor, the
 * press point and the dragging flag are shared by the event handlers; a drag runs as a press,
 * moves past the drag distance, then a release.
 */
#include "rooms/room_rack_view.h"

#include "rooms/rack_colours.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace kvx {

namespace {

// Turns a colour held as a QRgb value into a QColor; fromRgb takes no alpha from it, so every such
// colour is opaque.
QColor rgb(quint32 colour) {
    return QColor::fromRgb(QRgb(colour));
}

// Used for the lines of body cells, header cells and row heads alike.
const QColor kGridLine(0xC8, 0xC8, 0xC8);
// How far a bar stands off the top and bottom of its row; today's status band is drawn into the
// gap above the bar.
constexpr int kBarInset = 4;

// A bar's text cut to its width: with "…" where a few characters still show, else the
// name's first character alone (a one-night bar of a month), which says more than "…".
QString fittedText(const QFontMetrics& metrics, const QString& text, int width) {
    // A text that fits is returned whole. A run at least three full-width characters wide gets an
    // elided name; a narrower run gets only the first character. For example, with あ 12 pixels
    // wide, a 40-pixel run is elided and a 30-pixel run shows one character.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (width >= 3 * metrics.horizontalAdvance(u'あ'))
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text.left(1);
}

// Qt numbers Monday 1 through Sunday 7, so dayOfWeek() - 1 indexes this Monday-first table.
QString weekdayName(QDate date) {
    static const char16_t* const kNames[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    return QString::fromUtf16(kNames[date.dayOfWeek() - 1]);
}

} // namespace

// Strong focus lets the arrow keys reach keyPressEvent. Without mouse tracking, mouseMoveEvent
// arrives only while a button is held, which is all the drag needs. Auto-fill is off because
// paintEvent fills white itself.
RoomRackView::RoomRackView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("SP_HEYAWARI"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// A picture with the same count of rows and of nights keeps the geometry, so old and new
// rectangles share one coordinate system and only the differences need repainting. Any other
// picture forces a full relayout.
void RoomRackView::setPicture(RackPicture picture) {
    const bool sameFrame = picture.rows.size() == m_picture.rows.size() &&
                           picture.nights.size() == m_picture.nights.size();
    if (!sameFrame) {
        m_picture = std::move(picture);
        relayout();
        // Clamps the old cursor into the new size and scrolls it into view.
        setCursorCell(m_cursorRow, m_cursorNight);
        viewport()->update();
        return;
    }
    // Only the bars, stops and row heads that differ, so a move repaints two rooms, not the
    // chart.
    QRect dirty;
    // Both directions are needed: a bar that vanished or changed must clear its old place, and a
    // new or changed bar must paint its new one. Comparison is on the whole ChartBar, so a changed
    // text or colour counts too.
    for (const ChartBar& bar : m_picture.bars) {
        if (!picture.bars.contains(bar))
            dirty |= m_geometry.runRect(bar.row, bar.firstNight, bar.lastNight);
    }
    for (const ChartBar& bar : picture.bars) {
        if (!m_picture.bars.contains(bar))
            dirty |= m_geometry.runRect(bar.row, bar.firstNight, bar.lastNight);
    }
    bool headsChanged = false;
    // Indexing both lists by i is valid only because sameFrame guarantees equal sizes.
    for (int i = 0; i < picture.rows.size(); ++i) {
        const RackRowHead& a = picture.rows[i];
        const RackRowHead& b = m_picture.rows[i];
        if (a.name != b.name || a.size != b.size || a.capacity != b.capacity ||
            a.status != b.status || a.lane != b.lane) {
            headsChanged = true;
            // A changed head repaints its whole row of nights, since a lane flag or status also
            // shows in the body (lane wash, today's band).
            dirty |= m_geometry.runRect(i, 0, m_geometry.nights - 1);
        }
    }
    // Stops count as equal on row, nights and reason; any other field of RackStop is not compared.
    const auto sameStop = [](const RackStop& a, const RackStop& b) {
        return a.row == b.row && a.firstNight == b.firstNight && a.lastNight == b.lastNight &&
               a.reason == b.reason;
    };
    // The same two-way test as for bars: stops missing from the new picture, then stops missing
    // from the old.
    for (const auto& [from, to] : {std::pair{&m_picture, &picture}, {&picture, &m_picture}}) {
        for (const RackStop& stop : from->stops) {
            if (std::none_of(to->stops.cbegin(), to->stops.cend(),
                             [&](const RackStop& s) { return sameStop(s, stop); }))
                dirty |= m_geometry.runRect(stop.row, stop.firstNight, stop.lastNight);
        }
    }
    // A night head sets the whole column's wash and, when it is today, lines spanning every row,
    // so any change there repaints the full viewport.
    bool nightsChanged = false;
    for (int i = 0; i < picture.nights.size(); ++i) {
        const RackNightHead& a = picture.nights[i];
        const RackNightHead& b = m_picture.nights[i];
        nightsChanged |= a.night != b.night || a.background != b.background || a.today != b.today;
    }
    m_picture = std::move(picture);
    if (nightsChanged) {
        viewport()->update();
    } else {
        // The heads column sits outside the body, so it gets its own repaint from below the header
        // to the bottom.
        updateBody(dirty);
        if (headsChanged)
            viewport()->update(0, RackGeometry::kHeaderHeight, RackGeometry::leftWidth(),
                               viewport()->height());
    }
}

// With zero rows or nights the std::max(0, …) keeps clamp's upper bound from falling below zero,
// so the cursor lands on (0, 0).
void RoomRackView::setCursorCell(int row, int night) {
    row = std::clamp(row, 0, std::max(0, m_geometry.rows - 1));
    night = std::clamp(night, 0, std::max(0, m_geometry.nights - 1));
    if (row != m_cursorRow || night != m_cursorNight) {
        // The cell and the mark on its row's head, before and after.
        const auto repaint = [this] {
            updateBody(m_geometry.cellRect(m_cursorRow, m_cursorNight));
            viewport()->update(0, bodyOrigin().y() + m_cursorRow * RackGeometry::kRowHeight, 4,
                               RackGeometry::kRowHeight);
        };
        // Called once at the old cell and once at the new, so both the mark being removed and the
        // one being added get repainted.
        repaint();
        m_cursorRow = row;
        m_cursorNight = night;
        repaint();
    }
    // Runs even when the cell is unchanged, so setting the current cell again scrolls it back into
    // view.
    ensureVisible(row, night);
}

void RoomRackView::setCarried(std::optional<RackCarried> carried) {
    // The ghost is drawn over the run where the carried stay would land.
    const auto ghostRect = [this](const std::optional<RackCarried>& c) {
        return c ? m_geometry.runRect(c->row, c->firstNight, c->lastNight) : QRect();
    };
    // The bars it was lifted from are drawn faded while it is carried.
    const auto liftedRect = [this](const std::optional<RackCarried>& c) {
        QRect rect;
        if (!c)
            return rect;
        for (const ChartBar& bar : m_picture.bars) {
            if (bar.stay == c->stay)
                rect |= m_geometry.runRect(bar.row, bar.firstNight, bar.lastNight);
        }
        return rect;
    };
    // Old ghost and lifted bars are invalidated before the swap and the new ones after, so both
    // the place it leaves and the place it reaches repaint.
    updateBody(ghostRect(m_carried) | liftedRect(m_carried));
    m_carried = std::move(carried);
    updateBody(ghostRect(m_carried) | liftedRect(m_carried));
}

// Scrolls first, so the returned viewport point lies on a visible cell.
QPoint RoomRackView::cellCentre(int row, int night) {
    ensureVisible(row, night);
    return onViewport(m_geometry.cellRect(row, night)).center();
}

// Columns are fitted to the visible body width. Scroll ranges are the body size less the visible
// part, never negative. For example, a body 1200 pixels wide in an 800-pixel view scrolls from 0
// to 400 with a page step of 800.
void RoomRackView::relayout() {
    m_geometry.rows = int(m_picture.rows.size());
    m_geometry.nights = int(m_picture.nights.size());
    const int bodyWidth = viewport()->width() - RackGeometry::leftWidth();
    m_geometry.columnWidth = RackGeometry::fittingColumnWidth(bodyWidth, m_geometry.nights);
    const QSize body = m_geometry.bodySize();
    horizontalScrollBar()->setRange(0, std::max(0, body.width() - bodyWidth));
    horizontalScrollBar()->setPageStep(std::max(1, bodyWidth));
    const int bodyHeight = viewport()->height() - RackGeometry::kHeaderHeight;
    verticalScrollBar()->setRange(0, std::max(0, body.height() - bodyHeight));
    // Page steps stay at least 1 even when the viewport is smaller than the heads.
    verticalScrollBar()->setPageStep(std::max(1, bodyHeight));
    // Arrow clicks on the bars move one row or one column.
    verticalScrollBar()->setSingleStep(RackGeometry::kRowHeight);
    horizontalScrollBar()->setSingleStep(m_geometry.columnWidth);
}

// Where body point (0, 0) falls on the viewport: past the row heads and header, less the scroll
// offsets.
QPoint RoomRackView::bodyOrigin() const {
    return {RackGeometry::leftWidth() - horizontalScrollBar()->value(),
            RackGeometry::kHeaderHeight - verticalScrollBar()->value()};
}

QRect RoomRackView::onViewport(const QRect& bodyRect) const {
    return bodyRect.translated(bodyOrigin());
}

// The 2-pixel margin takes in strokes drawn just past a run's edge, such as the 2-pixel today line
// at a column's right and the cursor frame.
void RoomRackView::updateBody(const QRect& bodyRect) {
    if (!bodyRect.isEmpty())
        viewport()->update(onViewport(bodyRect.adjusted(-2, -2, 2, 2)));
}

// Points over the header or the row heads, or outside every cell, give (-1, -1); callers test row
// < 0.
std::pair<int, int> RoomRackView::cellAt(QPoint at) const {
    if (at.x() < RackGeometry::leftWidth() || at.y() < RackGeometry::kHeaderHeight)
        return {-1, -1};
    const QPoint body = at - bodyOrigin();
    const int row = m_geometry.rowAt(body.y());
    const int night = m_geometry.nightAt(body.x());
    if (row < 0 || night < 0)
        return {-1, -1};
    return {row, night};
}

// Scrolls each way by the least that shows the whole cell. For example, a cell spanning x 300 to
// 339 in a 200-wide body at scroll 0 has right 339 >= 200, so the scroll becomes 340 - 200 = 140.
void RoomRackView::ensureVisible(int row, int night) {
    if (m_geometry.rows == 0 || m_geometry.nights == 0)
        return;
    const QRect cell = m_geometry.cellRect(row, night);
    const int bodyWidth = viewport()->width() - RackGeometry::leftWidth();
    const int bodyHeight = viewport()->height() - RackGeometry::kHeaderHeight;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (cell.left() < h->value())
        h->setValue(cell.left());
    else if (cell.right() >= h->value() + bodyWidth)
        h->setValue(cell.right() + 1 - bodyWidth);
    if (cell.top() < v->value())
        v->setValue(cell.top());
    else if (cell.bottom() >= v->value() + bodyHeight)
        v->setValue(cell.bottom() + 1 - bodyHeight);
}

void RoomRackView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Relayout keeps columns fitted to the new width and the scroll ranges correct.
    relayout();
}

// The header and row heads stay fixed while the body moves, so a pixel scroll of the viewport
// would drag them along; the whole viewport is repainted instead and the deltas are unused.
void RoomRackView::scrollContentsBy(int, int) {
    viewport()->update();
}

void RoomRackView::keyPressEvent(QKeyEvent* event) {
    // Any modifier other than the keypad's goes to the scroll area, which scrolls rather than
    // moving the cursor.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    int row = m_cursorRow, night = m_cursorNight;
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --night;
        break;
    case Qt::Key_Right:
        ++night;
        break;
    case Qt::Key_Home:
        night = 0;
        break;
    case Qt::Key_End:
        // With zero nights this gives -1, which setCursorCell clamps to 0.
        night = m_geometry.nights - 1;
        break;
    default:
        // Ignoring lets the key travel to the parent widget.
        event->ignore(); // Enter, Delete, Esc and the pages are the window's
        return;
    }
    setCursorCell(row, night);
    // Emits the clamped cell, so listeners get the cell actually reached, even when an arrow hit
    // the edge.
    emit cursorMoved(m_cursorRow, m_cursorNight);
}

// A press only moves the cursor and records where it began and whether Shift was held; the drag
// starts later, in mouseMoveEvent. Presses over the heads or header do nothing.
void RoomRackView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const auto [row, night] = cellAt(event->position().toPoint());
    if (row < 0)
        return;
    setCursorCell(row, night);
    emit cursorMoved(row, night);
    m_pressedAt = event->position().toPoint();
    m_pressedWithShift = event->modifiers() & Qt::ShiftModifier;
    m_dragging = false;
}

void RoomRackView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    if (!m_dragging) {
        // Movement shorter than the platform's drag distance is still a click.
        if ((at - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        const auto [row, night] = cellAt(*m_pressedAt);
        // The drag starts from the pressed cell, not the current one, so the carried bar is the
        // one under the press.
        if (!m_picture.barAt(row, night)) {
            m_pressedAt.reset(); // nothing to carry from an empty cell
            return;
        }
        m_dragging = true;
        // The Shift state captured at the press is passed on, not the current one.
        emit dragStarted(row, night, m_pressedWithShift);
    }
    const auto [row, night] = cellAt(at);
    // While dragging, the cursor follows the pointer. dragMoved fires only when the cell changes;
    // a pointer over the heads or outside the body leaves the cursor where it was.
    if (row >= 0 && (row != m_cursorRow || night != m_cursorNight)) {
        setCursorCell(row, night);
        emit dragMoved(row, night);
    }
}

void RoomRackView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Press and drag state are cleared before the signal, so a handler starts from a clean state.
    const bool dragging = m_dragging;
    m_pressedAt.reset();
    m_dragging = false;
    if (dragging) {
        // The drop cell may be (-1, -1) when released over the header, heads or outside the body.
        const auto [row, night] = cellAt(event->position().toPoint());
        emit dropped(row, night);
    }
}

void RoomRackView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const auto [row, night] = cellAt(event->position().toPoint());
    // Double-clicks on the header or heads are ignored.
    if (row >= 0)
        emit cellActivated(row, night);
}

// White first, then the body clipped to its own area and to the dirty region, then the header and
// row heads, which clip themselves and are painted on top.
void RoomRackView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    const QRect bodyArea(RackGeometry::leftWidth(), RackGeometry::kHeaderHeight,
                         viewport()->width() - RackGeometry::leftWidth(),
                         viewport()->height() - RackGeometry::kHeaderHeight);
    if (event->rect().intersects(bodyArea)) {
        painter.save();
        painter.setClipRect(bodyArea & event->rect());
        painter.translate(bodyOrigin());
        // Translating the painter lets paintBody work in body coordinates, so the dirty rectangle
        // is shifted the same way.
        paintBody(painter, event->rect().translated(-bodyOrigin()));
        painter.restore();
    }
    paintHeader(painter);
    paintRowHeads(painter);
}

// Layers are painted in order, each over the last: column washes, lane wash, grid, stops, today's
// lines, bars, today's status band, the carried ghost, then the cursor.
void RoomRackView::paintBody(QPainter& painter, const QRect& dirty) {
    if (m_geometry.rows == 0 || m_geometry.nights == 0)
        return;
    // Only the rows and nights the dirty rectangle touches are painted. A negative rowAt or
    // nightAt at the far edge is taken as past the end, so painting runs to the last row or night.
    const int firstRow = std::max(0, m_geometry.rowAt(std::max(0, dirty.top())));
    const int lastRow = m_geometry.rowAt(dirty.bottom()) < 0 ? m_geometry.rows - 1
                                                             : m_geometry.rowAt(dirty.bottom());
    const int firstNight = std::max(0, m_geometry.nightAt(std::max(0, dirty.left())));
    const int lastNight = m_geometry.nightAt(dirty.right()) < 0 ? m_geometry.nights - 1
                                                                : m_geometry.nightAt(dirty.right());
    for (int night = firstNight; night <= lastNight; ++night) {
        const RackNightHead& head = m_picture.nights[night];
        const QRect column =
            m_geometry.runRect(firstRow, night, night).united(m_geometry.cellRect(lastRow, night));
        // Each night's header background, washed, tints its whole column.
        painter.fillRect(column, rgb(washedColour(head.background)));
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        // The lane's rows get a washed tint of the lane head's colour.
        if (m_picture.rows[row].lane)
            painter.fillRect(m_geometry.runRect(row, firstNight, lastNight),
                             rgb(washedColour(kLaneHeadColour)));
    }
    painter.setPen(kGridLine);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int night = firstNight; night <= lastNight; ++night)
            painter.drawRect(m_geometry.cellRect(row, night).adjusted(0, 0, -1, -1));
    }
    // Stops are tested against the dirty rectangle themselves, so one reaching beyond the painted
    // range still draws.
    for (const RackStop& stop : m_picture.stops) {
        const QRect rect = m_geometry.runRect(stop.row, stop.firstNight, stop.lastNight);
        if (!rect.intersects(dirty))
            continue;
        painter.fillRect(rect.adjusted(1, 1, -1, -1),
                         QBrush(rgb(kStoppedColour), Qt::BDiagPattern));
        painter.setPen(Qt::black);
        // A stop without a reason shows the plain stopped label; one with a reason shows it after
        // a prefix.
        painter.drawText(rect, Qt::AlignCenter,
                         stop.reason.isEmpty() ? QStringLiteral("使用停止")
                                               : QStringLiteral("停止：") + stop.reason);
    }
    // Today's column, a line either side.
    for (int night = 0; night < m_geometry.nights; ++night) {
        // Unlike the washes, this walks every night and spans every row; the clip keeps it within
        // the dirty area.
        if (!m_picture.nights[night].today)
            continue;
        const QRect column = m_geometry.runRect(0, night, night)
                                 .united(m_geometry.cellRect(m_geometry.rows - 1, night));
        painter.setPen(QPen(rgb(kTodayColour), 2));
        painter.drawLine(column.topLeft(), column.bottomLeft());
        // The right line is moved one pixel so it falls on the next column's edge rather than
        // inside this one.
        painter.drawLine(column.topRight() + QPoint(1, 0), column.bottomRight() + QPoint(1, 0));
    }
    for (const ChartBar& bar : m_picture.bars) {
        // A bar of the stay being carried is drawn faded, marking where it was lifted from.
        if (m_geometry.runRect(bar.row, bar.firstNight, bar.lastNight).intersects(dirty))
            paintBar(painter, bar, m_carried && m_carried->stay == bar.stay);
    }
    // Today's status of each room as a band along the top of today's cell, above any bar;
    // the room's head names it.
    for (int night = 0; night < m_geometry.nights; ++night) {
        if (!m_picture.nights[night].today)
            continue;
        // Rows whose status has no tag get no band.
        for (int row = firstRow; row <= lastRow; ++row) {
            const StatusMark mark = statusMark(m_picture.rows[row].status);
            if (mark.tag.isEmpty())
                continue;
            const QRect cell = m_geometry.cellRect(row, night);
            // The band fills the kBarInset gap above the bar, so it sits over any bar without
            // covering its text.
            painter.fillRect(
                QRect(cell.left() + 2, cell.top() + 1, cell.width() - 4, kBarInset - 1),
                rgb(mark.border));
        }
    }
    // The ghost is painted over the bars so the stay in hand shows above whatever lies at the
    // target.
    paintCarried(painter);
    if (!m_cursorShown)
        return;
    const QRect cursor = m_geometry.cellRect(m_cursorRow, m_cursorNight);
    painter.setPen(QPen(rgb(kCursorColour), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cursor.adjusted(1, 1, -1, -1));
}

// Each bar is inset from its run by one pixel at either side and kBarInset above and below. A
// clash gets its own 2-pixel border colour in place of the bar's.
void RoomRackView::paintBar(QPainter& painter, const ChartBar& bar, bool lifted) {
    const QRect rect = m_geometry.runRect(bar.row, bar.firstNight, bar.lastNight)
                           .adjusted(1, kBarInset, -1, -kBarInset);
    painter.save();
    // The save/restore pair keeps this opacity from reaching later bars.
    if (lifted)
        painter.setOpacity(0.35);
    painter.setBrush(rgb(bar.fill));
    painter.setPen(QPen(rgb(bar.clash ? kClashBorder : bar.border), bar.clash ? 2 : 1));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    // An open end says the stay goes on before or after this run.
    painter.setPen(QPen(Qt::white, 2));
    // White strokes over the border open the end toward the earlier or later nights.
    if (bar.goesOnBefore)
        painter.drawLine(rect.topLeft() + QPoint(0, 3), rect.bottomLeft() - QPoint(0, 3));
    if (bar.goesOnAfter)
        painter.drawLine(rect.topRight() + QPoint(-1, 3), rect.bottomRight() - QPoint(1, 3));
    painter.setPen(Qt::black);
    // The text box is inset from the bar, and fittedText cuts the name to that width.
    const QRect textRect = rect.adjusted(4, 0, -3, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fittedText(painter.fontMetrics(), bar.text, textRect.width()));
    painter.restore();
}

// A nearly opaque white fill hides the bars under the ghost; the dashed frame and bold text mark
// it as carried.
void RoomRackView::paintCarried(QPainter& painter) {
    if (!m_carried)
        return;
    const QRect rect =
        m_geometry.runRect(m_carried->row, m_carried->firstNight, m_carried->lastNight)
            .adjusted(1, 1, -1, -1);
    painter.save();
    painter.fillRect(rect, QColor(255, 255, 255, 220));
    painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    const QRect textRect = rect.adjusted(5, 0, -4, 0);
    painter.setPen(Qt::black);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fittedText(painter.fontMetrics(), m_carried->text, textRect.width()));
    painter.restore();
}

// Each header cell holds a date over a weekday, and all scroll with the body horizontally but not
// vertically. The corner at the left stays fixed.
void RoomRackView::paintHeader(QPainter& painter) {
    const int left = RackGeometry::leftWidth();
    painter.save();
    painter.setClipRect(left, 0, viewport()->width() - left, RackGeometry::kHeaderHeight);
    const int x0 = bodyOrigin().x();
    const int half = RackGeometry::kHeaderHeight / 2;
    QFont bold = painter.font();
    bold.setBold(true);
    for (int night = 0; night < m_geometry.nights; ++night) {
        const RackNightHead& head = m_picture.nights[night];
        const QRect cell(x0 + night * m_geometry.columnWidth, 0, m_geometry.columnWidth,
                         RackGeometry::kHeaderHeight);
        // Cells outside the clip are skipped, so a wide chart paints only the visible columns.
        if (!cell.intersects(painter.clipBoundingRect().toRect()))
            continue;
        painter.fillRect(cell, rgb(head.background));
        painter.setPen(kGridLine);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        // Today's date and weekday are bold; other nights use the widget's font.
        painter.setFont(head.today ? bold : font());
        // The first night and each first of a month show month and day; the rest show only the day
        // number.
        const QString date = head.night.day() == 1 || night == 0
                                 ? head.night.toString(QStringLiteral("M/d"))
                                 : QString::number(head.night.day());
        painter.drawText(QRect(cell.left(), 0, cell.width(), half), Qt::AlignCenter, date);
        painter.drawText(QRect(cell.left(), half, cell.width(), half), Qt::AlignCenter,
                         weekdayName(head.night));
        if (head.today) {
            painter.setPen(QPen(rgb(kTodayColour), 2));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        }
    }
    painter.restore();
    // The corner: the month of the first night and the row heads' captions.
    painter.save();
    // The corner is painted after the header's clip is restored, so it stays fixed over the left
    // column.
    painter.fillRect(0, 0, left, RackGeometry::kHeaderHeight, QColor(0xF2, 0xF2, 0xF2));
    painter.setPen(kGridLine);
    painter.drawRect(0, 0, left - 1, RackGeometry::kHeaderHeight - 1);
    painter.setPen(Qt::black);
    // The corner's top half names the year and month of the first night, or stays empty for an
    // empty chart.
    if (!m_picture.nights.isEmpty())
        painter.drawText(QRect(4, 0, left - 8, half), Qt::AlignVCenter | Qt::AlignLeft,
                         m_picture.nights.first().night.toString(QStringLiteral("yyyy年M月")));
    painter.drawText(QRect(4, half, RackGeometry::kNameWidth, half), Qt::AlignVCenter,
                     QStringLiteral("部屋"));
    painter.drawText(QRect(RackGeometry::kNameWidth, half, RackGeometry::kSizeWidth, half),
                     Qt::AlignCenter, QStringLiteral("広さ"));
    painter.drawText(QRect(RackGeometry::kNameWidth + RackGeometry::kSizeWidth, half,
                           RackGeometry::kCapacityWidth, half),
                     Qt::AlignCenter, QStringLiteral("定員"));
    painter.drawText(QRect(RackGeometry::leftWidth() - RackGeometry::kStatusWidth, half,
                           RackGeometry::kStatusWidth, half),
                     Qt::AlignCenter, QStringLiteral("状態"));
    painter.restore();
}

// Heads scroll vertically with the body but never horizontally. Each row shows name, size,
// capacity and status; lane rows show only a name on the lane's colour.
void RoomRackView::paintRowHeads(QPainter& painter) {
    const int top = RackGeometry::kHeaderHeight;
    painter.save();
    painter.setClipRect(0, top, RackGeometry::leftWidth(), viewport()->height() - top);
    const int y0 = bodyOrigin().y();
    for (int row = 0; row < m_geometry.rows; ++row) {
        const RackRowHead& head = m_picture.rows[row];
        const int y = y0 + row * RackGeometry::kRowHeight;
        // Rows wholly above the header or below the viewport are skipped.
        if (y + RackGeometry::kRowHeight < top || y > viewport()->height())
            continue;
        const QRect cell(0, y, RackGeometry::leftWidth(), RackGeometry::kRowHeight);
        painter.fillRect(cell, head.lane ? rgb(kLaneHeadColour) : QColor(0xF2, 0xF2, 0xF2));
        painter.setPen(kGridLine);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        const QRect name(4, y, RackGeometry::kNameWidth - 6, RackGeometry::kRowHeight);
        painter.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(head.name, Qt::ElideRight, name.width()));
        if (head.lane)
            continue;
        const QRect size(RackGeometry::kNameWidth, y, RackGeometry::kSizeWidth,
                         RackGeometry::kRowHeight);
        painter.drawText(size, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(head.size, Qt::ElideRight, size.width()));
        // A capacity of zero or less is left blank.
        if (head.capacity > 0)
            painter.drawText(QRect(RackGeometry::kNameWidth + RackGeometry::kSizeWidth, y,
                                   RackGeometry::kCapacityWidth, RackGeometry::kRowHeight),
                             Qt::AlignCenter, QString::number(head.capacity) + u'名');
        const StatusMark mark = statusMark(head.status);
        if (!mark.tag.isEmpty()) {
            const QRect status = QRect(RackGeometry::leftWidth() - RackGeometry::kStatusWidth, y,
                                       RackGeometry::kStatusWidth, RackGeometry::kRowHeight)
                                     .adjusted(3, 4, -3, -4);
            painter.fillRect(status, rgb(mark.fill));
            painter.setPen(rgb(mark.border));
            painter.drawRect(status.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::black);
            painter.save();
            QFont small = painter.font();
            // The status tag is drawn at 85% of the font size to fit its box.
            small.setPointSizeF(small.pointSizeF() * 0.85);
            painter.setFont(small);
            painter.drawText(status, Qt::AlignCenter, head.status);
            painter.restore();
        }
    }
    // The guard keeps a stale cursor row past a shrunk chart from drawing a mark below the last
    // head.
    if (m_cursorShown && m_cursorRow < m_geometry.rows) {
        // The cursor's row shows on its head too.
        painter.setPen(QPen(rgb(kCursorColour), 2));
        painter.drawLine(1, y0 + m_cursorRow * RackGeometry::kRowHeight + 1, 1,
                         y0 + (m_cursorRow + 1) * RackGeometry::kRowHeight - 2);
    }
    painter.restore();
}

} // namespace kvx
