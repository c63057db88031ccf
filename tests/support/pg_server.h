// A private PostgreSQL server for one test program: started on first use from a cluster
// made once by initdb and copied, listening only on a Unix socket in its own temporary
// folder, run as the postgres user when the tests run as root, stopped when the program
// ends. Each test takes a fresh empty database of its own.
#pragma once

#include <QString>

namespace kvx::test {

class PgServer {
public:
    // The running server; a failure to start fails the calling test (never skips it).
    static PgServer& instance();

    bool running() const { return m_running; }
    const QString& failure() const { return m_failure; }
    // The folder of the server's socket (libpq's host).
    const QString& socketFolder() const { return m_socketFolder; }

    // A new empty database; its libpq connection string (user postgres, no password).
    QString newDatabase();
    // Runs SQL on the maintenance database; false with the message in failure().
    bool admin(const QString& sql);
    // Stops the server as a service restart does (every connection is ended) and starts it
    // again on the same socket; false with the message in failure().
    bool restart();

    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

private:
    PgServer();
    bool start();
    void stop();
    bool runTool(const QString& tool, const QStringList& arguments);

    QString m_binFolder;
    QString m_baseFolder;
    QString m_socketFolder;
    QString m_dataFolder;
    QString m_failure;
    bool m_running = false;
    int m_databases = 0;
};

// The session's connection string for a libpq connection string.
QString serverConnectString(const QString& conninfo);

} // namespace kvx::test
