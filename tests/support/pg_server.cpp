#include "support/pg_server.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

namespace kvx::test {

namespace {

bool asRoot() {
    return geteuid() == 0;
}

// The newest installed server's programs.
QString serverBinFolder() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/") + *it + QStringLiteral("/bin");
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

// The server refuses to run as root: its folders belong to postgres then.
bool giveToServerUser(const QString& path) {
    if (!asRoot())
        return true;
    const passwd* user = getpwnam("postgres");
    return user && QProcess::execute(
                       QStringLiteral("chown"),
                       {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), path}) == 0;
}

} // namespace

QString serverConnectString(const QString& conninfo) {
    return QStringLiteral("Provider=PostgreSQL;") + conninfo;
}

PgServer& PgServer::instance() {
    static PgServer server;
    static const bool stopsAtEnd = [] {
        // Stopped while Qt can still run the stop command.
        qAddPostRoutine([] { instance().stop(); });
        return true;
    }();
    Q_UNUSED(stopsAtEnd);
    return server;
}

PgServer::PgServer() {
    m_running = start();
}

PgServer::~PgServer() {
    stop();
}

void PgServer::stop() {
    if (m_running)
        runTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    m_running = false;
    if (!m_baseFolder.isEmpty())
        QDir(m_baseFolder).removeRecursively();
    m_baseFolder.clear();
}

bool PgServer::runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = m_binFolder + u'/' + tool;
    if (asRoot())
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    const bool ok = process.waitForFinished(120000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        m_failure = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
    return ok;
}

bool PgServer::start() {
    m_binFolder = serverBinFolder();
    if (m_binFolder.isEmpty()) {
        m_failure = QStringLiteral("PostgreSQL is not installed (scripts/packages.txt)");
        return false;
    }
    // initdb once per machine and version; every test program copies the cluster.
    const QString cluster = QDir::tempPath() + QStringLiteral("/kvx-pg-cluster-") +
                            QString::number(geteuid()) + u'-' +
                            QFileInfo(QFileInfo(m_binFolder).path()).fileName();
    if (!QFile::exists(cluster + QStringLiteral("/PG_VERSION"))) {
        const QString fresh = cluster + u'.' + QUuid::createUuid().toString(QUuid::Id128);
        QDir().mkpath(fresh);
        if (!giveToServerUser(fresh) ||
            !runTool(QStringLiteral("initdb"),
                     {QStringLiteral("-D"), fresh, QStringLiteral("-U"), QStringLiteral("postgres"),
                      QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                      QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")})) {
            QDir(fresh).removeRecursively();
            return false;
        }
        // Another test program may have finished first; either copy serves.
        if (!QDir().rename(fresh, cluster))
            QDir(fresh).removeRecursively();
    }
    m_baseFolder = QDir::tempPath() + QStringLiteral("/kvx-pg-") +
                   QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_socketFolder = m_baseFolder;
    m_dataFolder = m_baseFolder + QStringLiteral("/data");
    QDir().mkpath(m_baseFolder);
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), cluster, m_dataFolder}) !=
        0) {
        m_failure = QStringLiteral("could not copy the cluster ") + cluster;
        return false;
    }
    if (!giveToServerUser(m_baseFolder))
        return false;
    const QString options = QStringLiteral("-k ") + m_socketFolder +
                            QStringLiteral(" -c listen_addresses= -c fsync=off "
                                           "-c synchronous_commit=off -c full_page_writes=off");
    return runTool(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-o"), options,
                    QStringLiteral("-l"), m_baseFolder + QStringLiteral("/server.log"),
                    QStringLiteral("-w"), QStringLiteral("start")});
}

bool PgServer::restart() {
    return m_running &&
           runTool(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-l"),
                    m_baseFolder + QStringLiteral("/server.log"), QStringLiteral("-m"),
                    QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("restart")});
}

bool PgServer::admin(const QString& sql) {
    const QByteArray conninfo = (QStringLiteral("host=") + m_socketFolder +
                                 QStringLiteral(" user=postgres dbname=postgres"))
                                    .toUtf8();
    PGconn* conn = PQconnectdb(conninfo.constData());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(conn, sql.toUtf8().constData());
        ok =
            PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
    }
    if (!ok)
        m_failure = QString::fromUtf8(PQerrorMessage(conn));
    PQfinish(conn);
    return ok;
}

QString PgServer::newDatabase() {
    const QString name = QStringLiteral("kvx_test_") + QString::number(++m_databases);
    if (!m_running || !admin(QStringLiteral("CREATE DATABASE ") + name))
        return {};
    return QStringLiteral("host=") + m_socketFolder + QStringLiteral(" user=postgres dbname=") +
           name;
}

} // namespace kvx::test
