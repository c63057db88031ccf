#include "data/staff_password_upgrade.h"

#include "data/adodb001.h"
#include "data/password_hash.h"

#include <QList>

namespace kvx {

namespace {

// The statements that replace each plain password by its hash. Each names the row by its
// stored ID (blanks kept) and the plain text it replaces, so a row changed meanwhile (by
// another terminal's start, say) is left as that made it. Hashing is slow: done before the
// transaction, so the tables are not held meanwhile.
bool plainPasswordUpdates(jetdb::Connection& connection, QList<QString>& updates) {
    jetdb::DbError error;
    std::unique_ptr<RecordSet> rows =
        connection.query(QStringLiteral("SELECT NAME, PASSWORD FROM T_KVX_SYAIN"), error);
    if (!rows)
        return false;
    for (; !rows->eof(); rows->moveNext()) {
        const Field password = rows->field(u"PASSWORD");
        if (password.value.isNull() || IsPasswordHash(password.value.toString()))
            continue;
        const QString hash = HashLegacyPassword(password.value.toString());
        if (hash.isEmpty())
            return false;
        updates << QStringLiteral("UPDATE T_KVX_SYAIN SET PASSWORD = ") +
                       ADODB001::GF_ADDTCONV(Variant::fromString(hash), 1, 0) +
                       QStringLiteral(" WHERE NAME = ") +
                       ADODB001::GF_ADDTCONV(rows->field(u"NAME"), 1, 0) +
                       QStringLiteral(" AND PASSWORD = ") + ADODB001::GF_ADDTCONV(password, 1, 0);
    }
    return true;
}

} // namespace

void UpgradeStaffPasswords(ADODB001& db) {
    jetdb::Connection* connection = db.connection();
    QList<QString> updates;
    // Never inside a transaction of someone else's: its rollback would undo this too.
    if (!connection || connection->inTransaction() || !plainPasswordUpdates(*connection, updates) ||
        updates.isEmpty())
        return;
    jetdb::DbError error;
    if (!connection->begin(error))
        return;
    for (QString& sql : updates) {
        qint32 flag = 0;
        if (!db.GF_ADOSQEXE2(sql, flag)) {
            connection->rollback(error);
            return;
        }
    }
    if (!connection->commit(error))
        connection->rollback(error);
}

} // namespace kvx
