// The large demo inn of the benchmarks (50,000 guests, 100,000 stays, 10 lines each), made
// once with kvxctl demo (KVX_APP_DIR names kvxctl's folder, KVX_POSTAL_DIR the postal package).
#pragma once

#include <QString>

namespace kvx::bench {

// Writes kvx.mde into folder; false (after saying why on standard error) when it failed.
bool MakeDemoDatabase(const QString& folder);

} // namespace kvx::bench
