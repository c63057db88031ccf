// The chart as drawn from the core's rack: lane rows packed without overlap, clashes named,
// stopped nights joined into runs, bars open where the stay goes on, today's status; and where
// the geometry finds rows and nights.
#include "rooms/rack_colours.h"
#include "rooms/rack_geometry.h"
#include "rooms/rack_picture.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

const QDate kFirst(2026, 12, 12); // a Saturday

RackBar bar(const QString& guest, int checkIn, int checkOut, int first, int last,
            StayState state = StayState::Reserved) {
    RackBar b;
    b.stay = {guest, kFirst.addDays(checkIn), kFirst.addDays(checkOut)};
    b.guestName = guest;
    b.adults = 2;
    b.children = 1;
    b.state = state;
    b.firstNight = kFirst.addDays(first);
    b.lastNight = kFirst.addDays(last);
    return b;
}

RoomRack rack() {
    RoomRack r;
    r.first = kFirst;
    r.days = 7;
    r.holidays = {kFirst.addDays(2)}; // Monday
    // Lane: A and B overlap, C fits after A in the first row.
    r.lane = {bar(u"A"_qs, 0, 2, 0, 1), bar(u"B"_qs, 1, 3, 1, 2), bar(u"C"_qs, 2, 4, 2, 3)};
    r.lane[1].clash = true;
    RackRoom room;
    room.id = u"000001"_qs;
    room.name = u"萩の間"_qs;
    room.capacity = 4;
    // D began before the chart; E goes on in another room after night 4.
    room.bars = {bar(u"D"_qs, -2, 2, 0, 1, StayState::InHouse), bar(u"E"_qs, 3, 6, 3, 4)};
    for (int i = 0; i < 7; ++i)
        room.nights.append({i == 0   ? RoomStatus::Dirty
                            : i >= 5 ? RoomStatus::OutOfOrder
                                     : RoomStatus::Clean,
                            i >= 5 ? u"空調故障"_qs : QString(),
                            {}});
    r.rooms = {room};
    return r;
}

TEST(RackPictureTest, LaneRowsHoldTheirBarsWithoutOverlap) {
    const RackPicture picture = buildRackPicture(rack(), kFirst);
    ASSERT_EQ(picture.laneRows(), 2);
    const struct {
        int row;
        int night;
        const char16_t* text;
    } cells[] = {
        {0, 0, u"A (2/1)"}, {0, 1, u"A (2/1)"},      {0, 2, u"C (2/1)"},
        {0, 3, u"C (2/1)"}, {1, 1, u"重複 B (2/1)"}, {1, 0, u""},
        {2, 0, u"D (2/1)"}, {2, 3, u"E (2/1)"},      {2, 2, u""},
    };
    for (const auto& c : cells) {
        const ChartBar* b = picture.barAt(c.row, c.night);
        EXPECT_EQ(b ? b->text : QString(), QString::fromUtf16(c.text)) << c.row << "," << c.night;
    }
    EXPECT_TRUE(picture.barAt(1, 1)->clash);
    EXPECT_EQ(picture.rowOfRoom(u"000001"_qs), 2);
}

TEST(RackPictureTest, BarsShowTheirStateAndWhereTheStayGoesOn) {
    const RackPicture picture = buildRackPicture(rack(), kFirst);
    const ChartBar* d = picture.barAt(2, 0);
    const ChartBar* e = picture.barAt(2, 3);
    ASSERT_TRUE(d && e);
    EXPECT_TRUE(d->goesOnBefore) << "checked in before the chart";
    EXPECT_FALSE(d->goesOnAfter);
    EXPECT_FALSE(e->goesOnBefore);
    EXPECT_TRUE(e->goesOnAfter) << "its last night is elsewhere";
    EXPECT_EQ(d->fill, kInHouseColours.fill);
    EXPECT_EQ(e->fill, kReservedColours.fill);
}

TEST(RackPictureTest, NightsRoomsAndStops) {
    const RackPicture picture = buildRackPicture(rack(), kFirst.addDays(1));
    QList<quint32> colours;
    for (const RackNightHead& head : picture.nights)
        colours << head.background;
    // Saturday, Sunday, a Monday holiday, then weekdays.
    EXPECT_EQ(colours, QList<quint32>(
                           {0x80FFFF, 0xFF80C0, 0xFF80C0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    EXPECT_FALSE(picture.nights[0].today);
    EXPECT_TRUE(picture.nights[1].today);
    EXPECT_EQ(picture.rows[2].status, u"清掃済"_qs) << "today's, not the first night's";
    ASSERT_EQ(picture.stops.size(), 1);
    EXPECT_EQ(picture.stops[0].row, 2);
    EXPECT_EQ(picture.stops[0].firstNight, 5);
    EXPECT_EQ(picture.stops[0].lastNight, 6);
    EXPECT_EQ(picture.stops[0].reason, u"空調故障"_qs);
    // Today off the chart: no status to show.
    EXPECT_EQ(buildRackPicture(rack(), kFirst.addDays(-1)).rows[2].status, QString());
    // An empty lane still has its row, so a stay can be dropped there.
    RoomRack noLane = rack();
    noLane.lane.clear();
    EXPECT_EQ(buildRackPicture(noLane, kFirst).laneRows(), 1);
}

TEST(RackGeometryTest, FindsRowsAndNightsToTheirEdges) {
    RackGeometry geometry;
    geometry.rows = 3;
    geometry.nights = 14;
    geometry.columnWidth = 40;
    const struct {
        int x;
        int y;
        int night;
        int row;
    } points[] = {
        {0, 0, 0, 0},     {39, 25, 0, 0},    {40, 26, 1, 1},
        {559, 77, 13, 2}, {560, 78, -1, -1}, {-1, -1, -1, -1},
    };
    for (const auto& p : points) {
        EXPECT_EQ(geometry.nightAt(p.x), p.night) << p.x;
        EXPECT_EQ(geometry.rowAt(p.y), p.row) << p.y;
    }
    EXPECT_EQ(RackGeometry::fittingColumnWidth(1400, 14), 100);
    EXPECT_EQ(RackGeometry::fittingColumnWidth(600, 31), RackGeometry::kMinColumnWidth);
    EXPECT_EQ(RackGeometry::fittingColumnWidth(9000, 7), RackGeometry::kMaxColumnWidth);
}

} // namespace
} // namespace kvx
