// Creating and replacing the database file itself (the session only opens existing files).
#pragma once

#include <QString>

namespace kvx {

// Creates an empty database file at path (no tables); false with a reason when it exists
// already or cannot be written.
bool CreateEmptyDatabaseFile(const QString& path, QString& error);

// The connection string the program uses for a database file.
QString ConnectStringForFile(const QString& path);

// The session's connection string for a PostgreSQL server named by libpq's connection
// string (keywords or a postgresql:// address); no password belongs in it.
QString ConnectStringForServer(const QString& serverConnect);

// The database file of an application folder: exactly one "/" before "kvx.mde".
QString DatabasePathIn(const QString& folder);
// The connection string of an application folder's database, as the start-up writes it.
QString ConnectStringForFolder(const QString& folder);

} // namespace kvx
