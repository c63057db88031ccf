// The 営業統計 window on the large demo inn (100,000 stays of 10 lines over the last twelve
// months): the window on the screen (goal 200 ms; the figures are read after it shows), the
// window until it shows this year's figures against the year before, and a year back (only
// the year before it is read).
//
//   stats_window_bench [--database FILE | --server CONNINFO] [benchmark options]
//
// The database is only read. Without either option the demo inn is generated once into a
// temporary folder (KVX_APP_DIR names the folder of kvxctl).
#include "stats/stats_window.h"
#include "support/demo_database.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace kvx {
namespace {

// Until the window shows its figures; false when they could not be read.
bool waitForFigures(const StatsWindow& window) {
    const QDeadlineTimer deadline(60000);
    while (!window.figures() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return window.figures().has_value();
}

void windowOpens(benchmark::State& state) {
    for (auto _ : state) {
        StatsWindow window;
        window.show();
        window.repaint();
    }
}
BENCHMARK(windowOpens)->Unit(benchmark::kMillisecond)->UseRealTime();

void windowShowsTheYear(benchmark::State& state) {
    for (auto _ : state) {
        StatsWindow window;
        window.show();
        if (!waitForFigures(window)) {
            state.SkipWithError("the figures could not be read");
            return;
        }
    }
}
BENCHMARK(windowShowsTheYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void yearBack(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<StatsWindow>();
        window->show();
        const bool read = waitForFigures(*window);
        state.ResumeTiming();
        if (!read) {
            state.SkipWithError("the figures could not be read");
            return;
        }
        window->functionButton(StatsWindow::kYearBackKey)->click();
        window->repaint();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(yearBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kvx::bench::RunOnBenchDatabase(argc, argv);
}
