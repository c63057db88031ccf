// One staff password check as the login makes it (Argon2id, libsodium's INTERACTIVE limits):
// meant to take well under a second on a front-desk PC.
#include "data/password_hash.h"

#include <benchmark/benchmark.h>

namespace kvx {
namespace {

void passwordCheck(benchmark::State& state) {
    const QString stored = HashPassword(QStringLiteral("sffjjbor"));
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchPassword(stored, QStringLiteral("sffjjbor")));
}
BENCHMARK(passwordCheck)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx

BENCHMARK_MAIN();
