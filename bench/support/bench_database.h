// A temporary database for benchmarks: G_DB open on it, table T filled with rows, and a
// second plain SQLite connection for the direct baseline. The database is empty but for T,
// or a copy of a given file (the original is never written).
#pragma once

#include <QString>
#include <QTemporaryDir>

struct sqlite3;

namespace kvx::bench {

class BenchDatabase {
public:
    explicit BenchDatabase(int rows, const QString& copyOf = {});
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
