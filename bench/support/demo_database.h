// The large demo inn of the benchmarks (50,000 guests, 100,000 stays, 10 lines each), made
// once with kvxctl demo (KVX_APP_DIR names kvxctl's folder, KVX_POSTAL_DIR the postal package).
#pragma once

#include <QString>
#include <vector>

namespace kvx::bench {

// Writes kvx.mde into folder; false (after saying why on standard error) when it failed.
bool MakeDemoDatabase(const QString& folder);

// Opens G_DB on what a benchmark measures: the file of `--database FILE`, the server of
// `--server CONNINFO`, else a large demo inn made in `scratch`. `rest` gets the other
// arguments, for google benchmark. False when the database could not be made or opened.
bool OpenBenchDatabase(int argc, char** argv, const QString& scratch, std::vector<char*>& rest);

// The whole of a benchmark program's main once its application object stands: the database
// opened as above in a scratch folder, the registered benchmarks run, the session closed.
// The program's exit code.
int RunOnBenchDatabase(int argc, char** argv);

} // namespace kvx::bench
