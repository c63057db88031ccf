// The business figures of this year against the year before on the large demo inn (100,000
// stays of 10 lines over the last twelve months): every count and sum of the 24 months and
// the table shown (goal 1 s).
//
//   stats_bench [--database FILE | --server CONNINFO] [benchmark options]
//
// The database is only read. Without either option the demo inn is generated once into a
// temporary folder (KVX_APP_DIR names the folder of kvxctl).
#include "stats/year_table.h"
#include "support/demo_database.h"
#include "zulcom/session_state.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace kvx {
namespace {

void yearFigures(benchmark::State& state) {
    qint64 roomsSold = 0;
    for (auto _ : state) {
        const std::optional<YearFigures> figures = ReadYearFigures(QDate::currentDate().year());
        if (!figures) {
            state.SkipWithError("the figures could not be read");
            return;
        }
        benchmark::DoNotOptimize(YearFiguresRows(*figures));
        roomsSold = figures->total().roomsSold;
    }
    state.counters["rooms_sold"] = double(roomsSold);
}
BENCHMARK(yearFigures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return kvx::bench::RunOnBenchDatabase(argc, argv);
}
