// A fresh database for one test: a kvx.mde, or an empty database on the test program's
// PostgreSQL server; every table and index, the starting master data, and G_DB open on it
// (released again at the end).
#pragma once

#include "support/temp_app_dir.h"

namespace kvx::test {

enum class DatabaseHost { File, Server };

class TestDatabase {
public:
    // seed: also insert the starting master data (environment row, classes, items).
    explicit TestDatabase(bool seed = true, DatabaseHost host = DatabaseHost::File);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const TempAppDir& dir() const { return m_dir; }
    // Runs one statement through G_DB; false when it failed (the session reported why).
    bool exec(const QString& sql);
    // The rows of a query, each as its fields' texts joined by "|"; Null as "NULL".
    QStringList rows(const QString& sql);

private:
    TempAppDir m_dir;
};

} // namespace kvx::test
