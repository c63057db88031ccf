/*
 * Builds the room-rack window around a RoomRackView and turns the view's signals, the function
 * keys and the keys filtered from the view into reads and writes of the rack. showNights sets the
 * span shown and calls reload, which reads the rack (whole, or only the changed rooms), rebuilds
 * the picture and puts the cursor back on its room. A move runs pickUp, then carryTo as the cursor
 * or mouse moves, then drop or sendToLane; these call the core, through withCapacity for a room,
 * and hand the result to finishMove. m_carry is the window's record of the carried stay and the
 * view's carried() is its drawn copy; putBack clears both, and updateKeys follows each change so
 * the captions and enabled keys match.
 */
#include "rooms/room_rack_window.h"

#include "forms/form_layout.h"
#include "forms/modal.h"
#include "forms/workbook_preview.h"
#include "messages/message_box.h"
#include "rooms/cleaning_sheet.h"
#include "rooms/rack_colours.h"
#include "rooms/rack_picture.h"
#include "rooms/rack_print.h"
#include "rooms/room_rack_view.h"
#include "rooms/room_status_window.h"
#include "spreadsheet/new_workbook.h"
#include "stays/stay_window.h"
#include "zulcom/day_colours.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// Shown in the bottom label whenever nothing is carried; putBack puts it back after each move
// ends.
const QString kIdleHelp =
    QStringLiteral("←→↑↓ 移動　Enter 利用明細　F5 持上げ　F6 この泊から持上げ　Del 未割当へ");

// Rich text for the legend label: each swatch is a span whose background is the fill colour,
// padded with non-breaking spaces so the colour shows around the text.
QString legendText() {
    const auto swatch = [](quint32 fill, const QString& text) {
        return QStringLiteral("<span style=\"background-color:%1\">&nbsp;%2&nbsp;</span>")
            .arg(colourName(fill), text);
    };
    QString legend =
        swatch(kReservedColours.fill, QStringLiteral("予約")) + u' ' +
        swatch(kInHouseColours.fill, QStringLiteral("滞在中")) + u' ' +
        swatch(kSettledColours.fill, QStringLiteral("精算済")) + u' ' +
        QStringLiteral("<span style=\"color:%1\">重複</span>").arg(colourName(kClashBorder)) +
        QStringLiteral("　本日の部屋状態：");
    for (const QString& status : {QStringLiteral("清掃済"), QStringLiteral("未清掃"),
                                  QStringLiteral("点検待ち"), QStringLiteral("使用停止")}) {
        const StatusMark mark = statusMark(status);
        // Each status gets its swatch, with the tag from statusMark, followed by the status name
        // and a space.
        legend += swatch(mark.fill, mark.tag) + status + u' ';
    }
    return legend;
}

// Month/day of both ends joined by a wave dash, e.g. 3/5～3/8 for a stay whose nights run from the
// 5th through the 8th.
QString nightsText(QDate first, QDate last) {
    return first.toString(QStringLiteral("M/d")) + u'～' + last.toString(QStringLiteral("M/d"));
}

} // namespace

// Widgets and connections come first; the first showNights runs only once m_first is set, because
// it reads the view's cursor and calls updateKeys on the function buttons.
RoomRackWindow::RoomRackWindow(QDate from, QWidget* parent) : FunctionKeyForm(parent) {
    setObjectName(QStringLiteral("FR_HEYAWARI"));
    setWindowTitle(QStringLiteral("部屋割り表"));

    LB_DATEXXXX = new QLabel(this);
    LB_DATEXXXX->setObjectName(QStringLiteral("LB_DATEXXXX"));
    auto* legend = new QLabel(legendText(), this);
    legend->setObjectName(QStringLiteral("LB_LEGENDXX"));
    LB_CARRYXXX = new QLabel(kIdleHelp, this);
    LB_CARRYXXX->setObjectName(QStringLiteral("LB_CARRYXXX"));
    SP_HEYAWARI = new RoomRackView(this);

    auto* top = new QHBoxLayout;
    top->addWidget(LB_DATEXXXX);
    top->addSpacing(24);
    top->addWidget(legend);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SP_HEYAWARI, 1);
    layout->addWidget(LB_CARRYXXX);
    layout->addWidget(functionKeyBar());

    // In month view Today opens the current month from its first day; otherwise the 14 nights from
    // today.
    connect(functionButton(kTodayKey), &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        showNights(m_month ? QDate(today.year(), today.month(), 1) : today,
                   m_month ? today.daysInMonth() : kNights);
    });
    connect(functionButton(kWeekBackKey), &QPushButton::clicked, this, [this] { page(-1); });
    connect(functionButton(kWeekOnKey), &QPushButton::clicked, this, [this] { page(1); });
    connect(functionButton(kMonthKey), &QPushButton::clicked, this, &RoomRackWindow::toggleMonth);
    // F5 does both halves of a move: with a carry under way it drops on the cursor's row, else it
    // takes the stay up.
    connect(functionButton(kPickUpKey), &QPushButton::clicked, this, [this] {
        if (m_carry)
            drop();
        else
            pickUp(false);
    });
    connect(functionButton(kPickUpFromKey), &QPushButton::clicked, this, [this] { pickUp(true); });
    connect(functionButton(kStatusKey), &QPushButton::clicked, this, &RoomRackWindow::setStatus);
    connect(functionButton(kLaneKey), &QPushButton::clicked, this, &RoomRackWindow::sendToLane);
    connect(functionButton(kOpenKey), &QPushButton::clicked, this, &RoomRackWindow::openStay);
    connect(functionButton(kCleaningKey), &QPushButton::clicked, this,
            &RoomRackWindow::printCleaningSheet);
    connect(functionButton(kPrintKey), &QPushButton::clicked, this, &RoomRackWindow::printChart);

    // Moving the cursor while carrying moves the drawn bar to the cursor's row; carryTo returns at
    // once when nothing is carried, so plain cursor moves change nothing.
    connect(SP_HEYAWARI, &RoomRackView::cursorMoved, this, [this](int row, int) { carryTo(row); });
    // A double-click opens the stay only when nothing is carried.
    connect(SP_HEYAWARI, &RoomRackView::cellActivated, this, [this] {
        if (!m_carry)
            openStay();
    });
    // pickUp takes the stay at the view's cursor cell, not at the signal's row and night, and
    // marks the carry as by mouse so a refused drop puts it back.
    connect(SP_HEYAWARI, &RoomRackView::dragStarted, this,
            [this](int, int, bool fromNight) { pickUp(fromNight, true); });
    connect(SP_HEYAWARI, &RoomRackView::dragMoved, this, [this](int row, int) { carryTo(row); });
    // A release outside the chart (row -1) cancels the carry; otherwise drop writes to the view's
    // cursor row, not to the row in the signal.
    connect(SP_HEYAWARI, &RoomRackView::dropped, this, [this](int row, int) {
        if (row < 0)
            putBack();
        else
            drop();
    });

    CenterForm(*this);
    setWindowState(Qt::WindowMaximized);
    // m_first must be set before showNights, because showNights reads the cursor's night through
    // nightOfColumn, which counts from m_first.
    m_first = from.isValid() ? from : QDate::currentDate();
    showNights(m_first, kNights);
    // The cursor starts on the first room.
    SP_HEYAWARI->setCursorCell(SP_HEYAWARI->picture().laneRows(), 0);
    SP_HEYAWARI->setFocus();
}

// The cursor's night is read as a date before m_first changes, then turned back into a column of
// the new span after reload. E.g. a cursor on column 3 is the fourth night; paging a week on puts
// that night at column 3 - 7 = -4, out of range, so the cursor goes to column 0.
void RoomRackWindow::showNights(QDate first, int days) {
    const QDate cursorNight = nightOfColumn(SP_HEYAWARI->cursorNight());
    m_first = first;
    m_days = days;
    // days - 1 so the label names the last night shown, not the day after it.
    LB_DATEXXXX->setText(first.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" ～ ") +
                         first.addDays(days - 1).toString(QStringLiteral("yyyy/MM/dd")));
    reload();
    // The cursor keeps its night while the chart shows it, else goes to the first.
    const qint64 column = first.daysTo(cursorNight);
    SP_HEYAWARI->setCursorCell(SP_HEYAWARI->cursorRow(),
                               column >= 0 && column < days ? int(column) : 0);
    updateKeys();
}

// The room id under the cursor is read from the old picture before setPicture replaces it;
// `before` refers into the view's picture and is only used ahead of that.
void RoomRackWindow::reload(const std::optional<QSet<QString>>& changedRooms) {
    // The cursor stays on its room (or the lane) when lane rows come or go.
    const RackPicture& before = SP_HEYAWARI->picture();
    const int oldRow = SP_HEYAWARI->cursorRow();
    // A cursor row past the old rows gives an empty id, which falls back to a lane row below.
    const QString roomId = oldRow < before.rows.size() ? before.rows[oldRow].roomId : QString();
    // After a move only the rooms it changed and the lane are read again.
    if (!changedRooms || !m_rack || !refreshRoomRack(*m_rack, *changedRooms))
        m_rack = loadRoomRack(m_first, m_days);
    RackPicture picture;
    // m_rack is empty when the last load failed; then an empty rack carrying only the span is
    // pictured.
    if (m_rack) {
        picture = buildRackPicture(*m_rack, QDate::currentDate());
    } else {
        // The session told why; the chart shows its nights without rooms.
        RoomRack empty;
        empty.first = m_first;
        empty.days = m_days;
        picture = buildRackPicture(empty, QDate::currentDate());
    }
    const int laneRows = picture.laneRows();
    const int roomRow = picture.rowOfRoom(roomId);
    // The cursor goes to its room's row in the new picture; a lane row, or a room no longer shown,
    // keeps its row index capped at the last lane row. E.g. a cursor on lane row 2 when the lane
    // shrinks to one row goes to min(2, 0) = 0.
    const int row = !roomId.isEmpty() && roomRow >= 0 ? roomRow : std::min(oldRow, laneRows - 1);
    SP_HEYAWARI->setPicture(std::move(picture));
    // The night is left for setCursorCell to clip, as a shorter span may leave it past the end.
    SP_HEYAWARI->setCursorCell(row, SP_HEYAWARI->cursorNight());
}

// The cursor's night stays in view: the month view opens on the first of that night's month, the
// 14-night view starts on that night itself, and showNights finds the night again in the new span.
void RoomRackWindow::toggleMonth() {
    const QDate night = nightOfColumn(SP_HEYAWARI->cursorNight());
    m_month = !m_month;
    if (m_month)
        showNights(QDate(night.year(), night.month(), 1), night.daysInMonth());
    else
        showNights(night, kNights);
}

// In month view it steps a whole month and sizes the span to that month's days; otherwise it steps
// 7 days, half of the 14 shown.
void RoomRackWindow::page(int direction) {
    if (m_month) {
        const QDate first = m_first.addMonths(direction);
        showNights(first, first.daysInMonth());
    } else {
        showNights(m_first.addDays(direction * 7), kNights);
    }
}

// Captions depend on m_month and m_carry, so this runs after either changes (showNights, pickUp,
// putBack).
void RoomRackWindow::updateKeys() {
    const bool carrying = m_carry.has_value();
    setFunctionCaptions(
        {{kTodayKey, QStringLiteral("今日(F1)")},
         {kWeekBackKey, m_month ? QStringLiteral("前月(F2)") : QStringLiteral("前週(F2)")},
         {kWeekOnKey, m_month ? QStringLiteral("翌月(F3)") : QStringLiteral("翌週(F3)")},
         {kMonthKey, m_month ? QStringLiteral("14泊表示(F4)") : QStringLiteral("月表示(F4)")},
         {kPickUpKey, carrying ? QStringLiteral("置く(F5)") : QStringLiteral("持上げ(F5)")},
         {kPickUpFromKey, QStringLiteral("以降持上げ(F6)")},
         {kStatusKey, QStringLiteral("部屋状態(F7)")},
         {kLaneKey, QStringLiteral("未割当へ(F8)")},
         {kOpenKey, QStringLiteral("利用明細(F9)")},
         {kCleaningKey, QStringLiteral("清掃表(F10)")},
         {kPrintKey, QStringLiteral("印刷(F11)")},
         {kCloseKey, QStringLiteral("終了(F12)")}});
    // While a stay is carried the chart keeps its nights, and only dropping it, the lane
    // or closing is left.
    for (int key : {kTodayKey, kWeekBackKey, kWeekOnKey, kMonthKey, kPickUpFromKey, kStatusKey,
                    kOpenKey, kCleaningKey, kPrintKey})
        functionButton(key)->setEnabled(!carrying);
}

// An empty result from loadCleaningSheet returns without a preview.
void RoomRackWindow::printCleaningSheet() {
    const std::optional<CleaningSheet> sheet =
        loadCleaningSheet(nightOfColumn(SP_HEYAWARI->cursorNight()));
    if (!sheet)
        return;
    PreviewNewWorkbook(this, QStringLiteral("客室清掃表.xlsx"),
                       [&](NewWorkbook& book) { FillCleaningBook(book, *sheet); });
}

// Prints the picture as currently shown, titled with the date label's span.
void RoomRackWindow::printChart() {
    PreviewDrawnPdf(
        this, QStringLiteral("部屋割り表"),
        rackPdf(SP_HEYAWARI->picture(), QStringLiteral("部屋割り表　") + LB_DATEXXXX->text()));
}

// Ignored while a stay is already carried or when the cursor cell has no bar. The carried record
// keeps the cursor's row as its starting row, and the bottom label switches to the carry help.
void RoomRackWindow::pickUp(bool fromCursorNight, bool byMouse) {
    if (m_carry)
        return;
    const int row = SP_HEYAWARI->cursorRow();
    const int column = SP_HEYAWARI->cursorNight();
    const ChartBar* bar = SP_HEYAWARI->picture().barAt(row, column);
    if (!bar)
        return;
    Carry carry{bar->stay, QDate(), byMouse};
    // fromNight is set only when the cursor lies after check-in; on the check-in night itself it
    // stays invalid and the whole stay is taken.
    if (fromCursorNight && nightOfColumn(column) > bar->stay.checkIn)
        carry.fromNight = nightOfColumn(column);
    const QDate first = carry.fromNight.isValid() ? carry.fromNight : bar->stay.checkIn;
    // checkOut is the day of leaving, so the last night is the day before it.
    const QDate last = bar->stay.checkOut.addDays(-1);
    RackCarried carried;
    carried.stay = bar->stay;
    carried.row = row;
    // Columns are clipped to the span: a first night two days before m_first gives max(0, -2) = 0,
    // and a last night past the span is capped at m_days - 1.
    carried.firstNight = int(std::max<qint64>(0, m_first.daysTo(first)));
    carried.lastNight = int(std::min<qint64>(m_days - 1, m_first.daysTo(last)));
    carried.text = bar->text;
    LB_CARRYXXX->setText(QStringLiteral("移動中：") + bar->text + QStringLiteral("　") +
                         nightsText(first, last) +
                         QStringLiteral("　↑↓ 部屋を選ぶ　Enter 置く　Del 未割当へ　Esc 戻す"));
    // m_carry is set before updateKeys so the captions and disabled keys see the carry.
    m_carry = carry;
    SP_HEYAWARI->setCarried(carried);
    updateKeys();
}

// Only the drawn row changes; the stay and nights are kept. Both records must exist, so a cursor
// move with nothing carried does nothing.
void RoomRackWindow::carryTo(int row) {
    if (!m_carry || !SP_HEYAWARI->carried())
        return;
    RackCarried carried = *SP_HEYAWARI->carried();
    carried.row = row;
    SP_HEYAWARI->setCarried(carried);
}

// Every end of a move comes through here, written, refused or cancelled.
void RoomRackWindow::putBack() {
    m_carry.reset();
    SP_HEYAWARI->setCarried(std::nullopt);
    LB_CARRYXXX->setText(kIdleHelp);
    updateKeys();
}

// The move runs first with Capacity::Ask; only a CapacityQuestion prompts, with Cancel
// preselected, and a Yes runs the same move again with Capacity::Accepted, so `move` may run
// twice.
RackResult RoomRackWindow::withCapacity(const std::function<RackResult(Capacity)>& move) {
    RackResult result = move(Capacity::Ask);
    if (result.outcome != RackOutcome::CapacityQuestion)
        return result;
    if (showMessage(result.message, MsgButtons::YesNo, MsgIcon::Question, SYSTEM_TITLE,
                    kCancelPreselected) != MsgResult::Yes)
        return {RackOutcome::Refused, QString(), std::nullopt, {}};
    return move(Capacity::Accepted);
}

// putBack comes before reload in each written or failed case. Done reloads only result.rooms;
// LostRace and Failed read the whole rack again.
void RoomRackWindow::finishMove(const RackResult& result) {
    switch (result.outcome) {
    case RackOutcome::Done:
        markChanged();
        putBack();
        reload(result.rooms);
        return;
    case RackOutcome::LostRace:
        showMessage(result.message, MsgButtons::Ok, MsgIcon::Exclamation);
        putBack();
        reload();
        return;
    case RackOutcome::Failed:
        putBack();
        reload();
        return;
    case RackOutcome::Refused:
    // SwapOffered reaches here when drop had no swapWith to offer.
    case RackOutcome::SwapOffered:
    case RackOutcome::CapacityQuestion:
        if (!result.message.isEmpty())
            showMessage(result.message, MsgButtons::Ok, MsgIcon::Exclamation);
        // A key carries on to another room; a mouse that let go puts it back.
        if (m_carry && m_carry->byMouse)
            putBack();
        return;
    }
}

// Moves the carried stay to the cursor's row. First it checks whether any bar of that stay
// overlapping the carried nights lies in another row; if none does, nothing is written and the
// carry is put back. With a lane target every lane row counts as the same place, so moving between
// lane rows writes nothing.
void RoomRackWindow::drop() {
    if (!m_carry)
        return;
    const Carry carry = *m_carry;
    const RackPicture& picture = SP_HEYAWARI->picture();
    const int row = SP_HEYAWARI->cursorRow();
    const RackRowHead& head = picture.rows.at(row);
    // Nothing to write when every carried night already lies in that row.
    const RackCarried& carried = *SP_HEYAWARI->carried();
    bool there = true;
    for (const ChartBar& bar : picture.bars) {
        if (bar.stay == carry.stay && bar.lastNight >= carried.firstNight &&
            bar.firstNight <= carried.lastNight && bar.row != row &&
            !(head.lane && picture.rows.at(bar.row).lane))
            there = false;
    }
    if (there) {
        putBack();
        return;
    }
    // A lane row unassigns the carried nights instead of assigning a room.
    if (head.lane) {
        finishMove(unassignStay(carry.stay, carry.fromNight));
        return;
    }
    // Assigning may come back with a swap offer; after a Yes the swap also runs through
    // withCapacity and can ask about capacity again, while a No becomes a refusal without a
    // message, so a carry by keys stays carried.
    RackResult result = withCapacity([&](Capacity capacity) {
        return assignStay(carry.stay, head.roomId, carry.fromNight, capacity);
    });
    if (result.outcome == RackOutcome::SwapOffered && result.swapWith) {
        const StayKey other = *result.swapWith;
        if (showMessage(result.message, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
            result = withCapacity([&](Capacity capacity) {
                return swapStays(carry.stay, other, carry.fromNight, capacity);
            });
        else
            result = {RackOutcome::Refused, QString(), std::nullopt, {}};
    }
    finishMove(result);
}

// While carrying it sends only the carried nights (from fromNight); otherwise the whole stay under
// the cursor, doing nothing on an empty cell or on a lane row, where the stay already is.
void RoomRackWindow::sendToLane() {
    if (m_carry) {
        finishMove(unassignStay(m_carry->stay, m_carry->fromNight));
        return;
    }
    const RackPicture& picture = SP_HEYAWARI->picture();
    const int row = SP_HEYAWARI->cursorRow();
    const ChartBar* bar = picture.barAt(row, SP_HEYAWARI->cursorNight());
    if (!bar || picture.rows.at(row).lane)
        return;
    finishMove(unassignStay(bar->stay));
}

// The StayWindow lives in its own block so it is destroyed before the reload; only a Changed
// result marks the chart changed and reads it again.
void RoomRackWindow::openStay() {
    if (m_carry)
        return;
    const ChartBar* bar =
        SP_HEYAWARI->picture().barAt(SP_HEYAWARI->cursorRow(), SP_HEYAWARI->cursorNight());
    if (!bar)
        return;
    int result = QDialog::Rejected;
    {
        StayWindow window(bar->stay, RecordMode::Edit, nightOfColumn(SP_HEYAWARI->cursorNight()),
                          this);
        result = showModal(window);
    }
    if (result == Changed) {
        markChanged();
        reload();
    }
}

// Room rows follow the lane rows, so the room index is the row minus laneRows; a lane row gives a
// negative index and returns. The dialog preselects the cursor night's status, or Clean when the
// night lies past the room's nights.
void RoomRackWindow::setStatus() {
    if (m_carry || !m_rack)
        return;
    const RackPicture& picture = SP_HEYAWARI->picture();
    const int row = SP_HEYAWARI->cursorRow();
    const int column = SP_HEYAWARI->cursorNight();
    const int room = row - picture.laneRows();
    if (room < 0 || room >= m_rack->rooms.size())
        return;
    const RackRoom& rackRoom = m_rack->rooms[room];
    const RoomStatus current =
        column < rackRoom.nights.size() ? rackRoom.nights[column].status : RoomStatus::Clean;
    const QString roomId = rackRoom.id;
    std::optional<RoomStatusChoice> choice;
    {
        RoomStatusWindow window(rackRoom.name, nightOfColumn(column), current, this);
        showModal(window);
        choice = window.chosen();
    }
    if (!choice)
        return;
    // nullopt is a database failure, an empty string a write, anything else a refusal to show;
    // only a write marks the chart changed, but each answer reloads it.
    const std::optional<QString> refusal =
        setRoomStatus(roomId, choice->status, nightOfColumn(column), choice->until, choice->reason);
    if (refusal && !refusal->isEmpty())
        showMessage(*refusal, MsgButtons::Ok, MsgIcon::Exclamation);
    if (refusal && refusal->isEmpty())
        markChanged();
    reload();
}

// Handles keys on the view with no modifier but the keypad one: Enter drops or opens, Delete sends
// to the lane, Escape cancels a carry. Returning true stops the key there; all others go on to
// FunctionKeyForm.
bool RoomRackWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SP_HEYAWARI && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m_carry)
                    drop();
                else
                    openStay();
                return true;
            case Qt::Key_Delete:
                sendToLane();
                return true;
            case Qt::Key_Escape:
                if (!m_carry)
                    break; // the window's close key
                putBack();
                return true;
            // Taken even while carrying, so the chart cannot page under a carried stay; outside
            // month view they step the full 14 nights, where F2/F3 step 7.
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                if (!m_carry) {
                    if (m_month)
                        page(key->key() == Qt::Key_PageUp ? -1 : 1);
                    else
                        showNights(
                            m_first.addDays(key->key() == Qt::Key_PageUp ? -kNights : kNights),
                            kNights);
                }
                return true;
            default:
                break;
            }
        }
    }
    return FunctionKeyForm::eventFilter(watched, event);
}

} // namespace kvx
