// A temporary database for benchmarks: G_DB open on it, table T filled with rows, and a
// second plain SQLite connection for the direct baseline.
#pragma once

#include <QTemporaryDir>

struct sqlite3;

namespace kvx::bench {

class BenchDatabase {
public:
    explicit BenchDatabase(int rows);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    void resetTable();
    sqlite3* raw() const { return m_raw; }

private:
    QTemporaryDir m_dir;
    sqlite3* m_raw = nullptr;
};

} // namespace kvx::bench
