#include "support/bench_database.h"

#include "jetdb/jet_functions.h"
#include "zulcom/session_state.h"

#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace kvx::bench {

BenchDatabase::BenchDatabase(int rows, const QString& copyOf) {
    const QByteArray path = (m_dir.path() + QStringLiteral("/kvx.mde")).toUtf8();
    if (!copyOf.isEmpty() && !QFile::copy(copyOf, QString::fromUtf8(path)))
        std::fprintf(stderr, "Cannot copy %s\n", qPrintable(copyOf));
    sqlite3_open_v2(path.constData(), &m_raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    jetdb::registerJetFunctions(m_raw);
    sqlite3_exec(m_raw, "CREATE TABLE boot(a); DROP TABLE boot;", nullptr, nullptr, nullptr);

    G_DB = std::make_unique<ADODB001>();
    G_DB->PL_CONSTRXX(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                      QString::fromUtf8(path));
    G_DB->GF_ADOOPENX();
    resetTable();
    sqlite3_exec(m_raw, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QByteArray sql = "INSERT INTO T VALUES ('" +
                               QByteArray::number(i).rightJustified(6, '0') +
                               "', '山田太郎', '2024/05/31', " + QByteArray::number(i) + ", 12000)";
        sqlite3_exec(m_raw, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(m_raw, "COMMIT", nullptr, nullptr, nullptr);
}

BenchDatabase::~BenchDatabase() {
    G_DB.reset();
    sqlite3_close_v2(m_raw);
}

void BenchDatabase::resetTable() {
    qint32 flag = 0;
    QString drop = QStringLiteral("DROP TABLE T");
    G_DB->GF_ADOSQEXE2(drop, flag);
    QString create = QStringLiteral(
        "CREATE TABLE T (ID CHAR(6) PRIMARY KEY, NAME TEXT(30), D DATE, N LONG, M CURRENCY)");
    G_DB->GF_ADOSQEXE(create, flag);
}

} // namespace kvx::bench
