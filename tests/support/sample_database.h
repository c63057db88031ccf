// Plain SQLite database files for the backup tests: a sample table whose rows can be added
// and counted from outside the program, as another program would.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace kvx::test {

// Runs statements on a database file (created when missing); false on any failure.
inline bool execOnFile(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

// The first column of every row, or {"<failed>"} when the file cannot be read.
inline QStringList queryFile(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return {QStringLiteral("<failed>")};
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return rc == SQLITE_DONE ? rows : QStringList{QStringLiteral("<failed>")};
}

// Rows first..first+count-1 of T_SAMPLE, each with a long note, in one transaction.
inline bool addSampleRows(const QString& path, int first, int count) {
    return execOnFile(
        path,
        QStringLiteral("CREATE TABLE IF NOT EXISTS T_SAMPLE (ID INTEGER PRIMARY KEY, NOTE TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %2) INSERT INTO T_SAMPLE SELECT i, printf('%.300c', 'x') "
                       "FROM n;")
            .arg(first)
            .arg(first + count - 1));
}

// "count|sum of IDs" of T_SAMPLE: equal for files holding the same rows.
inline QString sampleRows(const QString& path) {
    return queryFile(path, QStringLiteral("SELECT count(*) || '|' || total(ID) FROM T_SAMPLE"))
        .join(u',');
}

inline QString integrityOf(const QString& path) {
    return queryFile(path, QStringLiteral("PRAGMA integrity_check")).join(u',');
}

// target as a writer killed in the middle of a transaction leaves it: source's file, half
// rewritten, with the hot journal beside it (T_SAMPLE must hold a few thousand rows).
inline bool copyAsKilledWriter(const QString& source, const QString& target) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                  SQLITE_OK &&
              sqlite3_exec(db,
                           "PRAGMA cache_size = 10; BEGIN; "
                           "UPDATE T_SAMPLE SET NOTE = NOTE || 'changed';",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    const QString journal = source + QStringLiteral("-journal");
    ok = ok && QFile::exists(journal) && QFile::copy(source, target) &&
         QFile::copy(journal, target + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return ok;
}

} // namespace kvx::test
