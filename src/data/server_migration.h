// Moving an inn from its database file to a PostgreSQL server: the schema of the program
// is created on the server and every table of the file is copied there, row for row, in
// one transaction whose row counts are checked before it commits. The file is only read.
#pragma once

#include <QString>
#include <vector>

namespace kvx {

struct MigratedTable {
    QString name;
    qint64 rows = 0;
};

// serverConnectString is the session's ("Provider=PostgreSQL;…"). The server database must
// hold no tables yet. False with a reason, and nothing left on the server, on any failure.
bool MigrateFileToServer(const QString& filePath, const QString& serverConnectString,
                         std::vector<MigratedTable>& copied, QString& error);

} // namespace kvx
