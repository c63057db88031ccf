// Whether a file is a kvx database, told before anything opens it for work: the session
// would add kvx's tables and date triggers to any SQLite file, and a restore would put any
// file in place of kvx.mde. The file is only read, never changed.
#pragma once

#include <QString>

namespace kvx {

enum class DatabaseKind {
    Missing,
    // 0 bytes, or a database without a single table: nothing in it to lose.
    Empty,
    // Every kvx table with its columns in their order; a database of an older version that
    // the start-time upgrades bring forward counts, and so do columns and tables added after
    // the known ones.
    Kvx,
    // A database, but not kvx's (another program's, or only some of kvx's tables).
    Foreign,
    // Not a database at all, or one that cannot be read.
    Unreadable,
};

struct DatabaseInspection {
    DatabaseKind kind = DatabaseKind::Missing;
    // What makes it other than a kvx database (Japanese, for the user); empty for Kvx.
    QString detail;
};

DatabaseInspection InspectDatabaseFile(const QString& path);

// One sentence for the user saying why the file at path is not a kvx database; empty for Kvx.
QString NotKvxDatabaseMessage(const QString& path, const DatabaseInspection& inspection);

// PRAGMA integrity_check on the file, read only; false with the first problems in detail.
bool PassesIntegrityCheck(const QString& path, QString& detail);

} // namespace kvx
