// The room rack on the large demo inn (50,000 guests, 100,000 stays, 10 lines each): the chart
// of 30 rooms and 31 nights from today read (goal 50 ms), and a move with the chart read again
// after it (goal 20 ms).
//
//   room_rack_bench [--database FILE | --server CONNINFO] [benchmark options]
//
// --server names a PostgreSQL database holding the inn (kvxctl migrate --to-server); the move
// benchmark changes it, so give it a database kept for benchmarks. Without either, the demo
// inn is generated once into a temporary folder (KVX_APP_DIR names the folder of kvxctl).
#include "data/database_file.h"
#include "rooms/room_rack.h"
#include "support/demo_database.h"
#include "zulcom/session_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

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
// followed by the chart read again as the window does.
void rackMoveAndReread(benchmark::State& state) {
    const std::optional<RoomRack> rack = loadRoomRack(QDate::currentDate(), kNights, kShown);
    if (!rack || rack->rooms.isEmpty() || rack->rooms.first().bars.isEmpty()) {
        state.SkipWithError("no stay in the first room");
        return;
    }
    const RackRoom& room = rack->rooms.first();
    const StayKey stay = room.bars.first().stay;
    bool inLane = false;
    for (auto _ : state) {
        const RackResult moved =
            inLane ? assignStay(stay, room.id, {}, Capacity::Accepted) : unassignStay(stay);
        if (moved.outcome != RackOutcome::Done) {
            state.SkipWithError("the move was refused");
            return;
        }
        inLane = !inLane;
        benchmark::DoNotOptimize(loadRoomRack(QDate::currentDate(), kNights, kShown));
    }
    if (inLane)
        assignStay(stay, room.id, {}, Capacity::Accepted);
}
BENCHMARK(rackMoveAndReread)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString database;
    QString server;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--database" && i + 1 < argc)
            database = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--server" && i + 1 < argc)
            server = QString::fromLocal8Bit(argv[++i]);
        else
            args.push_back(argv[i]);
    }
    QTemporaryDir dir;
    if (database.isEmpty() && server.isEmpty()) {
        if (!kvx::bench::MakeDemoDatabase(dir.path()))
            return 1;
        database = dir.filePath(QStringLiteral("kvx.mde"));
    }
    kvx::G_DB = std::make_unique<kvx::ADODB001>();
    kvx::G_DB->PL_CONSTRXX(server.isEmpty() ? kvx::ConnectStringForFile(database)
                                            : QStringLiteral("Provider=PostgreSQL;") + server);
    if (!kvx::G_DB->GF_ADOOPENX())
        return 1;
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kvx::G_DB.reset();
    return 0;
}
