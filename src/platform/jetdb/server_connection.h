// One connection to a PostgreSQL server that speaks the same Jet SQL as the file database:
// each statement is translated for the server before it runs, and the rows come back as the
// same RecordSet. Failures return false and fill a DbError; nothing throws.
#pragma once

#include "jetdb/db_error.h"
#include "jetdb/record_set.h"

#include <QString>
#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;

namespace kvx::jetdb {

class ServerConnection {
public:
    ServerConnection() = default;
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Nothing when libpq can read conninfo; otherwise libpq's reason.
    static std::optional<QString> connectionStringError(const QString& conninfo);

    // conninfo is libpq's (keywords or a postgresql:// address). The first open of a
    // database installs the functions translated statements call. Every connection, the
    // first and any made again, gets the same session settings.
    //
    // A connection the server closed while it was idle (a restart) is made again before the
    // next statement, which then runs once on it. A statement that was sent when the
    // connection broke is never sent again: it may have run. Inside a transaction nothing is
    // made again: the statements fail until the caller rolls back (rollback() then succeeds,
    // the server having dropped the work) or commits (which fails).
    bool open(const QString& conninfo, int timeoutSeconds, DbError& error);
    bool close(DbError& error);
    bool isOpen() const { return m_conn != nullptr || m_lost; }

    std::unique_ptr<RecordSet> query(const QString& jetSql, DbError& error);
    bool execute(const QString& jetSql, DbError& error);
    int changes() const { return m_changes; }

    bool begin(DbError& error);
    bool commit(DbError& error);
    bool rollback(DbError& error);
    // Also true for a transaction lost with its connection, until commit or rollback.
    bool inTransaction() const;

    // Statements in the server's own SQL, run as they stand.
    bool runNative(const QByteArray& sql, DbError& error);

    pg_conn* handle() const { return m_conn; }

    // How long a statement waits for a lock another terminal holds before it fails as a
    // lock conflict, unless the connection's own options set lock_timeout.
    static constexpr int kLockTimeoutMs = 3000;

private:
    bool connect(DbError& error);
    bool reconnect(DbError& error);
    bool stillConnected();
    bool ready(DbError& error);
    void noteLostTransaction(bool transactionOpen);
    pg_result* run(const QByteArray& sql, DbError& error);
    // Translates a Jet statement and runs it; an error's position is one in the Jet text.
    pg_result* runJet(const QString& jetSql, DbError& error);
    bool runPlain(const char* sql, DbError& error);
    bool installFunctions(DbError& error);
    bool lockForNumbering(const QString& jetSql, DbError& error);

    pg_conn* m_conn = nullptr;
    QString m_conninfo;
    int m_timeoutSeconds = 0;
    // Opened, then lost, and not made again yet.
    bool m_lost = false;
    // A transaction was open when the connection was lost.
    bool m_lostTransaction = false;
    unsigned m_citextOid = 0;
    int m_changes = 0;
};

} // namespace kvx::jetdb
