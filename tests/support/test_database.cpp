#include "support/test_database.h"

#include "data/database_file.h"
#include "data/master_seed.h"
#include "data/schema.h"
#include "support/pg_server.h"
#include "zulcom/session_state.h"

#include <gtest/gtest.h>

namespace kvx::test {

namespace {

// The session's connection string for a new empty database on the given host.
QString newDatabase(DatabaseHost host, const QString& file) {
    if (host == DatabaseHost::Server) {
        PgServer& server = PgServer::instance();
        EXPECT_TRUE(server.running()) << server.failure().toStdString();
        return serverConnectString(server.newDatabase());
    }
    QString error;
    EXPECT_TRUE(CreateEmptyDatabaseFile(file, error)) << error.toStdString();
    return ConnectStringForFile(file);
}

} // namespace

TestDatabase::TestDatabase(bool seed, DatabaseHost host) {
    G_DB = std::make_unique<ADODB001>();
    G_DB->PL_CONSTRXX(newDatabase(host, m_dir.file(QStringLiteral("kvx.mde"))));
    EXPECT_TRUE(G_DB->GF_ADOOPENX());
    EXPECT_TRUE(CreateSchema(*G_DB));
    if (seed) {
        EXPECT_TRUE(SeedStartingMasters(*G_DB));
    }
}

TestDatabase::~TestDatabase() {
    G_DB.reset();
}

bool TestDatabase::exec(const QString& sql) {
    QString s = sql;
    qint32 flag = 0;
    return G_DB && G_DB->GF_ADOSQEXE(s, flag);
}

QStringList TestDatabase::rows(const QString& sql) {
    QStringList result;
    std::unique_ptr<RecordSet> rs;
    QString s = sql;
    qint32 flag = 0;
    if (!G_DB || !G_DB->GF_ADOSQOPN(rs, s, flag))
        return {QStringLiteral("<query failed>")};
    for (; !rs->eof(); rs->moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const Variant v = rs->field(i).value;
            fields << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        result << fields.join(u'|');
    }
    return result;
}

} // namespace kvx::test
