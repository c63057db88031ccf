// A database error as the session reports it: number, source and description. The part of
// the description before its first ":" is the error state the session classifies
// ("37000" bad SQL, "ORA-00054" lock conflict); other errors carry SQLite's own text.
#pragma once

#include <QString>

namespace kvx::jetdb {

struct DbError {
    qint64 number = 0;
    QString source;
    QString description;
    // Where in the statement given (characters from 0) the database found the error; the
    // statement's length for its end, -1 when the database did not say.
    qsizetype position = -1;
};

inline const QString kStateBadSql = QStringLiteral("37000");
inline const QString kStateLocked = QStringLiteral("ORA-00054");

} // namespace kvx::jetdb
