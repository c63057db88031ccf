// Where the session connects: the application folder's kvx.mde, or, with [DataBase]
// DataBase=1, the PostgreSQL server of [DataBase] ServerConnect that several
// terminals share. Read from SystemSettings, so LoadSystemSettings comes first.
#pragma once

#include <QString>

namespace kvx {

// True when the database is a server: no file to copy, compact or replace.
bool DatabaseIsServer();

// The connection string G_DB opens; empty, which opens nothing, when SystemSettings'
// DatabaseProblem says the INI does not clearly name the database.
QString SessionConnectString();

} // namespace kvx
