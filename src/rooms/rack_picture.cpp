/*
 * Turns a loaded room rack into the plain picture that the view and the printout paint. Night
 * heads are coloured by weekday and holiday. The lane's rows are packed greedily ahead of one row
 * per room. Each bar's dates become column numbers counted from the chart's first night, and runs
 * of out-of-order nights are merged into stops. Bars and stops name their row by its index in
 * rows, so rows and their bars must be appended together, room by room.
 */
#include "rooms/rack_picture.h"

#include "rooms/rack_colours.h"
#include "zulcom/day_colours.h"

#include <algorithm>

namespace kvx {

namespace {

// A holiday that falls on a Saturday takes the holiday colour, because the holiday test runs
// before the Saturday one.
quint32 nightColour(QDate night, const QSet<QDate>& holidays) {
    if (night.dayOfWeek() == Qt::Sunday || holidays.contains(night))
        return kHolidayColour;
    return night.dayOfWeek() == Qt::Saturday ? kSaturdayColour : kWeekdayColour;
}

BarColours stateColours(StayState state) {
    switch (state) {
    case StayState::Reserved:
        return kReservedColours;
    case StayState::InHouse:
        return kInHouseColours;
    case StayState::CheckedOut:
        return kSettledColours;
    }
    return kReservedColours;
}

ChartBar chartBar(const RackBar& bar, const RoomRack& rack, int row) {
    ChartBar drawn;
    drawn.stay = bar.stay;
    drawn.row = row;
    drawn.firstNight = int(rack.first.daysTo(bar.firstNight));
    drawn.lastNight = int(rack.first.daysTo(bar.lastNight));
    // A stay's first night is its check-in date and its last is the night before check-out. So a
    // stay from the 1st checking out on the 4th, shown here only on the 2nd, goes on both before
    // and after.
    drawn.goesOnBefore = bar.firstNight > bar.stay.checkIn;
    drawn.goesOnAfter = bar.lastNight < bar.stay.checkOut.addDays(-1);
    drawn.text = bar.guestName + QStringLiteral(" (%1/%2)").arg(bar.adults).arg(bar.children);
    // A clash's prefix wins over a lost room's; either one sets clash below, for the heavy border.
    if (bar.clash)
        drawn.text = QStringLiteral("重複 ") + drawn.text;
    else if (!bar.lostRoom.isEmpty())
        drawn.text = QStringLiteral("削除済の部屋 ") + drawn.text;
    const BarColours colours = stateColours(bar.state);
    drawn.fill = colours.fill;
    drawn.border = colours.border;
    drawn.clash = bar.clash || !bar.lostRoom.isEmpty();
    return drawn;
}

// Lane bars into rows: each goes into the first row whose bars all end before it begins.
QList<int> packLane(const QList<RackBar>& lane) {
    // rowEnds holds the last night of the latest bar in each row. Comparing only with it keeps the
    // rule above because readRoomNights sorts the lane by first night. Example: bars on nights
    // 1–3, 2–4 and 4–5 get rows 0, 1 and 0.
    QList<int> rowOf;
    QList<QDate> rowEnds;
    for (const RackBar& bar : lane) {
        int row = 0;
        while (row < rowEnds.size() && rowEnds[row] >= bar.firstNight)
            ++row;
        if (row == rowEnds.size())
            rowEnds.append(bar.lastNight);
        else
            rowEnds[row] = bar.lastNight;
        rowOf.append(row);
    }
    return rowOf;
}

} // namespace

RackPicture buildRackPicture(const RoomRack& rack, QDate today) {
    RackPicture picture;
    for (int i = 0; i < rack.days; ++i) {
        const QDate night = rack.first.addDays(i);
        picture.nights.append({night, nightColour(night, rack.holidays), night == today});
    }
    const QList<int> laneRowOf = packLane(rack.lane);
    // An empty lane still gets one row, so the 未割当 row is always shown.
    const int laneRows =
        laneRowOf.isEmpty() ? 1 : *std::max_element(laneRowOf.cbegin(), laneRowOf.cend()) + 1;
    for (int i = 0; i < laneRows; ++i) {
        RackRowHead head;
        head.lane = true;
        head.name = QStringLiteral("未割当");
        picture.rows.append(head);
    }
    for (int i = 0; i < rack.lane.size(); ++i)
        picture.bars.append(chartBar(rack.lane[i], rack, laneRowOf[i]));
    // An invalid first date gives -1, and a today outside the chart fails the range check below;
    // either way the status is left empty.
    const int todayColumn = rack.first.isValid() ? int(rack.first.daysTo(today)) : -1;
    for (const RackRoom& room : rack.rooms) {
        const int row = int(picture.rows.size());
        RackRowHead head;
        head.roomId = room.id;
        head.name = room.name;
        head.size = room.size;
        head.capacity = room.capacity.value_or(0);
        if (todayColumn >= 0 && todayColumn < room.nights.size())
            head.status = roomStatusText(room.nights[todayColumn].status);
        picture.rows.append(head);
        for (const RackBar& bar : room.bars)
            picture.bars.append(chartBar(bar, rack, row));
        for (int night = 0; night < room.nights.size(); ++night) {
            const RackRoomNight& state = room.nights[night];
            if (state.status != RoomStatus::OutOfOrder)
                continue;
            // Stops are appended room by room, so only the last one can grow. It grows when it is
            // in the same row, ended the night before and has the same reason; a changed reason
            // starts a new stop.
            RackStop* last = picture.stops.isEmpty() ? nullptr : &picture.stops.last();
            if (last && last->row == row && last->lastNight == night - 1 &&
                last->reason == state.reason)
                last->lastNight = night;
            else
                picture.stops.append({row, night, night, state.reason});
        }
    }
    return picture;
}

int RackPicture::laneRows() const {
    return int(
        std::count_if(rows.cbegin(), rows.cend(), [](const RackRowHead& row) { return row.lane; }));
}

const ChartBar* RackPicture::barAt(int row, int night) const {
    for (const ChartBar& bar : bars) {
        if (bar.row == row && bar.firstNight <= night && night <= bar.lastNight)
            return &bar;
    }
    return nullptr;
}

int RackPicture::rowOfRoom(const QString& roomId) const {
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].lane && rows[i].roomId == roomId)
            return i;
    }
    return -1;
}

} // namespace kvx
