// The room rack's drawing on a full house of 30 rooms × 31 nights, apart from the database
// (the core's own benchmark reads the chart): the picture made from the chart, the whole
// chart painted, and a move — the new picture and the repaint of what it changed.
//
//   room_rack_window_bench [benchmark options]
#include "rooms/rack_picture.h"
#include "rooms/room_rack_view.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace kvx {
namespace {

constexpr int kRooms = 30;
constexpr int kNights = 31;
const QDate kFirst(2026, 12, 1);

// Every room full: stays of one to three nights back to back, a few in the lane.
RoomRack fullHouse() {
    RoomRack rack;
    rack.first = kFirst;
    rack.days = kNights;
    int guest = 0;
    for (int r = 0; r < kRooms; ++r) {
        RackRoom room;
        room.id = QString::number(r + 1).rightJustified(6, u'0');
        room.name = u"客室"_qs + QString::number(r + 1);
        room.size = u"10畳"_qs;
        room.capacity = 4;
        for (int night = 0; night < kNights;) {
            const int length = std::min(1 + (r + night) % 3, kNights - night);
            RackBar bar;
            bar.stay = {QString::number(++guest).rightJustified(6, u'0'), kFirst.addDays(night),
                        kFirst.addDays(night + length)};
            bar.guestName = u"山田太郎"_qs;
            bar.adults = 2;
            bar.firstNight = kFirst.addDays(night);
            bar.lastNight = kFirst.addDays(night + length - 1);
            room.bars.append(bar);
            night += length;
        }
        for (int d = 0; d < kNights; ++d)
            room.nights.append(RackRoomNight{});
        rack.rooms.append(room);
    }
    for (int i = 0; i < 5; ++i) {
        RackBar bar = rack.rooms[i].bars.first();
        bar.stay.guestId = u"L"_qs + QString::number(i);
        bar.clash = true;
        rack.lane.append(bar);
    }
    return rack;
}

void rackPicture(benchmark::State& state) {
    const RoomRack rack = fullHouse();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildRackPicture(rack, kFirst.addDays(12)));
}
BENCHMARK(rackPicture)->Unit(benchmark::kMillisecond);

void rackPaintAll(benchmark::State& state) {
    RoomRackView view;
    view.resize(1366, 768);
    view.show();
    view.setPicture(buildRackPicture(fullHouse(), kFirst.addDays(12)));
    QApplication::processEvents();
    for (auto _ : state)
        view.viewport()->repaint();
}
BENCHMARK(rackPaintAll)->Unit(benchmark::kMillisecond);

// One stay moved to another room and back: the picture made again and what changed painted.
void rackMove(benchmark::State& state) {
    RoomRackView view;
    view.resize(1366, 768);
    view.show();
    const RoomRack before = fullHouse();
    RoomRack after = before;
    std::swap(after.rooms[3].bars[2], after.rooms[7].bars[2]);
    view.setPicture(buildRackPicture(before, kFirst.addDays(12)));
    QApplication::processEvents();
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        view.setPicture(buildRackPicture(moved ? after : before, kFirst.addDays(12)));
        QApplication::sendPostedEvents(); // the repaint of the changed cells
    }
}
BENCHMARK(rackMove)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
