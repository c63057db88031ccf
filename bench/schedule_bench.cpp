// The front desk's day on the large demo inn (50,000 guests, 100,000 stays, 10 lines each):
// opening the reservation calendar and changing its month (goal 100 ms each), and the stay
// list of a busy day (goal 100 ms), each as the window and as its plain model alone.
//
//   schedule_bench --database FILE [benchmark options]
//
// FILE is a kvx.mde made by kvxctl demo --guests 50000 --stays 100000 --lines-per-stay 10;
// it is only read.
#include "data/database_file.h"
#include "schedule/calendar_month.h"
#include "schedule/calendar_window.h"
#include "stays/stay_list_rows.h"
#include "stays/stay_list_window.h"
#include "values/jet_date.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace kvx {
namespace {

// A busy day: the demo inn's stays crowd around the day it was made (about 600 cover it).
QDate busyDay() {
    return QDate::currentDate();
}

void calendarOpen(benchmark::State& state) {
    for (auto _ : state) {
        FR_SCDLDISP calendar;
        benchmark::DoNotOptimize(calendar.shownDate());
    }
}
BENCHMARK(calendarOpen)->Unit(benchmark::kMillisecond);

void calendarMonthChange(benchmark::State& state) {
    FR_SCDLDISP calendar;
    int step = 0;
    for (auto _ : state) {
        // Back and forth over this month and the next, where the stays are.
        calendar.functionButton(step++ % 2 == 0 ? 2 : 1)->click();
    }
}
BENCHMARK(calendarMonthChange)->Unit(benchmark::kMillisecond);

void calendarMonthModel(benchmark::State& state) {
    qsizetype lines = 0;
    for (auto _ : state) {
        const CalendarMonth month = loadCalendarMonth(busyDay());
        lines = 0;
        for (const CalendarDay& day : month.days)
            lines += day.lines.size();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(calendarMonthModel)->Unit(benchmark::kMillisecond);

void stayListOpen(benchmark::State& state) {
    G_WORKDATE = makeDateTime(busyDay());
    qsizetype rows = 0;
    for (auto _ : state) {
        FR_RIYOULST list;
        rows = list.stays().size();
    }
    state.counters["stays"] = double(rows);
}
BENCHMARK(stayListOpen)->Unit(benchmark::kMillisecond);

void stayListRows(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(loadStayList(busyDay()));
}
BENCHMARK(stayListRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString database;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--database" && i + 1 < argc)
            database = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    if (database.isEmpty()) {
        std::fprintf(stderr, "usage: schedule_bench --database FILE [benchmark options]\n");
        return 2;
    }
    kvx::G_DB = std::make_unique<kvx::ADODB001>();
    kvx::G_DB->PL_CONSTRXX(kvx::ConnectStringForFile(database));
    if (!kvx::G_DB->GF_ADOOPENX())
        return 1;
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kvx::G_DB.reset();
    return 0;
}
