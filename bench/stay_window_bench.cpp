// The stay window on the large demo inn (50,000 guests, 100,000 stays, 10 lines each):
// opening a stay in edit mode, and the live totals with 40 filled lines.
//
//   stay_window_bench [--database FILE | --server CONNINFO] [benchmark options]
//
// --server names a PostgreSQL database holding the inn (libpq's connection string, e.g. after
// kvxctl migrate --to-server). Without either, the demo inn is generated once into a temporary
// folder (KVX_APP_DIR names the folder of kvxctl).
#include "grid/grid.h"
#include "stays/charge_line_grid.h"
#include "stays/stay_window.h"
#include "support/demo_database.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace kvx {
namespace {

// The stay in the middle of the table, opened as the stay list would on its check-in day.
StayKey middleStay() {
    std::unique_ptr<RecordSet> records = openRecords(QStringLiteral(
        "SELECT ID, CKIDATE, CKODATE FROM T_KVX_RIYOU ORDER BY ID, CKIDATE LIMIT 1 OFFSET 50000"));
    const StayKey key{records->value(u"ID").toString(), records->value(u"CKIDATE").toDate().date(),
                      records->value(u"CKODATE").toDate().date()};
    closeRecords(records);
    return key;
}

void openStayInEditMode(benchmark::State& state) {
    const StayKey key = middleStay();
    for (auto _ : state) {
        StayWindow window(key, RecordMode::Edit, key.checkIn);
        benchmark::DoNotOptimize(window.storedStay());
    }
}
BENCHMARK(openStayInEditMode)->Unit(benchmark::kMillisecond);

void recalcWithFortyLines(benchmark::State& state) {
    const StayKey key = middleStay();
    StayWindow window(key, RecordMode::Edit, key.checkIn);
    for (int k = 0; k < 4; ++k) {
        Grid& grid = *window.lineGrid(k);
        for (int row = 1; row <= ChargeLineGrid::kLineRows; ++row) {
            for (int col : {ChargeLineGrid::ColItemId, ChargeLineGrid::ColItemName})
                grid.setTypeComboBoxCurSel(col, row, 0);
            grid.SetText(ChargeLineGrid::ColPrice, row, QString::number(1000 + row));
            grid.SetText(ChargeLineGrid::ColQuantity, row, QStringLiteral("2"));
            grid.SetText(ChargeLineGrid::ColAmount, row, QString::number(2 * (1000 + row)));
            grid.setTypeComboBoxCurSel(ChargeLineGrid::ColReceipt, row, row % 5);
        }
    }
    for (auto _ : state)
        window.RecalcStayTotals();
}
BENCHMARK(recalcWithFortyLines)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kvx::bench::RunOnBenchDatabase(argc, argv);
}
