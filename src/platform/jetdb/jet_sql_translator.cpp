// Placeholder until the translator lands: passes the statement through.
#include "jetdb/jet_sql_translator.h"

namespace kvx::jetdb {

QString translateJetSql(const QString& jetSql) {
    return jetSql;
}

} // namespace kvx::jetdb
