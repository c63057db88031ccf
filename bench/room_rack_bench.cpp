// The room rack on the large demo inn (50,000 guests, 100,000 stays, 10 lines each): the chart
// of 30 rooms and 31 nights from today read (goal 50 ms), and a move with the chart read again
// after it (goal 20 ms).
//
//   room_rack_bench [--database FILE | --server CONNINFO] [benchmark options]
//
// --server names a PostgreSQL database holding the inn (kvxctl migrate --to-server); the move
// benchmark changes it, so give it a database kept for benchmarks. Without either, the demo
// inn is generated once into a temporary folder (KVX_APP_DIR names the folder of kvxctl).
#include "rooms/room_rack.h"
#include "support/demo_database.h"
#include "zulcom/session_state.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace kvx {
namespace {

constexpr int kNights = 31;
constexpr RackRooms kShown{0, 30};

void rackRead(benchmark::State& state) {
    qsizetype bars = 0;
    for (auto _ : state) {
        const std::optional<RoomRack> rack = loadRoomRack(QDate::currentDate(), kNights, kShown);
        bars = 0;
        for (const RackRoom& room : rack.value().rooms)
            bars += room.bars.size();
    }
    state.counters["bars"] = double(bars);
}
BENCHMARK(rackRead)->Unit(benchmark::kMillisecond);

// A stay of the first room is sent to the lane and put back, one move per iteration, each
// followed by the chart read again as the window does: the rooms the move changed and the lane.
void rackMoveAndReread(benchmark::State& state) {
    std::optional<RoomRack> rack = loadRoomRack(QDate::currentDate(), kNights, kShown);
    if (!rack || rack->rooms.isEmpty() || rack->rooms.first().bars.isEmpty()) {
        state.SkipWithError("no stay in the first room");
        return;
    }
    const QString roomId = rack->rooms.first().id;
    const StayKey stay = rack->rooms.first().bars.first().stay;
    bool inLane = false;
    for (auto _ : state) {
        const RackResult moved =
            inLane ? assignStay(stay, roomId, {}, Capacity::Accepted) : unassignStay(stay);
        if (moved.outcome != RackOutcome::Done) {
            state.SkipWithError("the move was refused");
            return;
        }
        inLane = !inLane;
        benchmark::DoNotOptimize(refreshRoomRack(*rack, moved.rooms));
    }
    if (inLane)
        assignStay(stay, roomId, {}, Capacity::Accepted);
}
BENCHMARK(rackMoveAndReread)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return kvx::bench::RunOnBenchDatabase(argc, argv);
}
