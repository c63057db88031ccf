// A fresh kvx.mde for one test: every table and index, the starting master data, and G_DB
// open on it (released again at the end).
#pragma once

#include "support/temp_app_dir.h"

namespace kvx::test {

class TestDatabase {
public:
    // seed: also insert the starting master data (environment row, classes, items).
    explicit TestDatabase(bool seed = true);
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
