// Opening G_DB for work, for kvx and every kvxctl command but init: a file that is there but
// is not a kvx database (another program's, an empty one, an unreadable one) is refused with
// a message and left as it is, byte for byte; only kvxctl init makes a new database. A
// missing file is left to the connection, which never creates one.
#pragma once

#include <QString>

namespace kvx {

// G_DB (created when null) on connectString; false when refused or not opened, the reason
// shown through the message function.
bool OpenSessionDatabase(const QString& connectString);

} // namespace kvx
