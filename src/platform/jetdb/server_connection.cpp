#include "jetdb/server_connection.h"

#include "jetdb/error_position.h"
#include "jetdb/jet_sql_translator.h"
#include "jetdb/server_functions.h"
#include "jetdb/server_record_set.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <libpq-fe.h>
#include <poll.h>

namespace kvx::jetdb {

namespace {

const QString kSource = QStringLiteral("PostgreSQL");
// ADO's number for a provider error (E_FAIL).
constexpr qint64 kProviderError = -2147467259;
// ADO's number for a cancelled statement; with an empty state the session names it.
constexpr qint64 kCancelled = 40087;

QString trimmedMessage(const char* text) {
    return QString::fromUtf8(text ? text : "").trimmed();
}

// Lock waits that ran out, deadlocks and refused serialisations are lock conflicts; syntax
// errors are bad SQL; a statement stopped by its time limit was cancelled.
DbError errorOf(const pg_result* result, pg_conn* conn) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString message =
        primary ? trimmedMessage(primary) : trimmedMessage(conn ? PQerrorMessage(conn) : nullptr);
    const QByteArray code = state ? QByteArray(state) : QByteArray();
    if (code == "55P03" || code == "40P01" || code == "40001")
        return DbError{kProviderError, kSource, kStateLocked + u':' + message};
    if (code == "42601")
        return DbError{kProviderError, kSource, kStateBadSql + u':' + message};
    if (code == "57014")
        return DbError{kCancelled, kSource, QString(message).replace(u':', u' ')};
    QString described = message;
    if (!code.isEmpty())
        described += QStringLiteral(" (SQLSTATE ") + QString::fromLatin1(code) + u')';
    return DbError{kProviderError, kSource, described};
}

bool isTransactionStatus(PGTransactionStatusType status) {
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

DbError lostTransactionError() {
    return DbError{kProviderError, kSource,
                   QStringLiteral("The connection to the server was lost. The server rolled the "
                                  "transaction back; nothing of it was saved.")};
}

QString quotedSetting(const QString& value) {
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

std::optional<QString> ServerConnection::connectionStringError(const QString& conninfo) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
    if (options) {
        PQconninfoFree(options);
        return std::nullopt;
    }
    const QString reason = trimmedMessage(message ? message : "out of memory");
    PQfreemem(message);
    return reason;
}

ServerConnection::~ServerConnection() {
    if (m_conn)
        PQfinish(m_conn);
}

pg_result* ServerConnection::run(const QByteArray& sql, DbError& error) {
    const bool transactionOpen = isTransactionStatus(PQtransactionStatus(m_conn));
    PGresult* result =
        PQexecParams(m_conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    error = errorOf(result, m_conn);
    // The server counts characters of the statement from 1.
    const char* position =
        result ? PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION) : nullptr;
    if (position)
        error.position = QByteArray(position).toLongLong() - 1;
    PQclear(result);
    noteLostTransaction(transactionOpen);
    return nullptr;
}

pg_result* ServerConnection::runJet(const QString& jetSql, DbError& error) {
    // libpq would send the statement only up to a NUL.
    if (const qsizetype nul = jetSql.indexOf(QChar(0)); nul >= 0) {
        error =
            DbError{kProviderError, kSource,
                    kStateBadSql + QStringLiteral(":The statement contains a NUL character."), nul};
        return nullptr;
    }
    const QString sent = translateJetSql(jetSql, SqlTarget::Server);
    PGresult* result = run(sent.toUtf8(), error);
    if (!result && error.position >= 0)
        error.position = matchingToken(sent, indexOfCodePoint(sent, error.position), jetSql).start;
    return result;
}

bool ServerConnection::runPlain(const char* sql, DbError& error) {
    const bool transactionOpen = isTransactionStatus(PQtransactionStatus(m_conn));
    PGresult* result = PQexec(m_conn, sql);
    const bool ok = result && (PQresultStatus(result) == PGRES_COMMAND_OK ||
                               PQresultStatus(result) == PGRES_TUPLES_OK);
    if (!ok)
        error = errorOf(result, m_conn);
    PQclear(result);
    if (!ok)
        noteLostTransaction(transactionOpen);
    return ok;
}

bool ServerConnection::runNative(const QByteArray& sql, DbError& error) {
    return ready(error) && runPlain(sql.constData(), error);
}

void ServerConnection::noteLostTransaction(bool transactionOpen) {
    if (transactionOpen && PQstatus(m_conn) == CONNECTION_BAD)
        m_lostTransaction = true;
}

// A server that restarted, or a link that broke, while the connection was idle has left its
// goodbye and the end of the stream waiting on the socket; reading them marks the connection
// bad. Nothing is sent, so no statement can be half run by asking.
bool ServerConnection::stillConnected() {
    for (int reads = 0; reads < 8 && PQstatus(m_conn) == CONNECTION_OK; ++reads) {
        pollfd waiting{PQsocket(m_conn), POLLIN, 0};
        if (poll(&waiting, 1, 0) <= 0)
            return true;
        if (!PQconsumeInput(m_conn))
            return false;
    }
    return PQstatus(m_conn) == CONNECTION_OK;
}

// A statement is sent only on a live connection. One lost while idle is opened again first,
// since nothing of the statement can have run; one lost inside a transaction is not: the
// transaction's earlier work died with it, and carrying on with the rest would save half.
bool ServerConnection::ready(DbError& error) {
    if (m_lostTransaction) {
        error = lostTransactionError();
        return false;
    }
    if (!m_conn) {
        if (m_lost)
            return reconnect(error);
        error = DbError{kProviderError, kSource, QStringLiteral("The connection is closed.")};
        return false;
    }
    const bool transactionOpen = isTransactionStatus(PQtransactionStatus(m_conn));
    if (stillConnected())
        return true;
    if (transactionOpen) {
        m_lostTransaction = true;
        error = lostTransactionError();
        return false;
    }
    return reconnect(error);
}

bool ServerConnection::reconnect(DbError& error) {
    PQfinish(m_conn);
    m_conn = nullptr;
    m_lost = !connect(error);
    return !m_lost;
}

bool ServerConnection::open(const QString& conninfo, int timeoutSeconds, DbError& error) {
    if (m_conn) {
        error = DbError{kProviderError, kSource, QStringLiteral("The connection is already open.")};
        return false;
    }
    m_conninfo = conninfo;
    m_timeoutSeconds = timeoutSeconds;
    m_lost = false;
    m_lostTransaction = false;
    return connect(error);
}

bool ServerConnection::connect(DbError& error) {
    m_conn = PQconnectdb(m_conninfo.toUtf8().constData());
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        error = DbError{kProviderError, kSource,
                        trimmedMessage(m_conn ? PQerrorMessage(m_conn) : "out of memory")};
        PQfinish(m_conn);
        m_conn = nullptr;
        return false;
    }
    // The literals the statements carry mean what they say only with standard strings (a
    // backslash is an ordinary character) and UTF-8, whatever the database or the user has
    // set; on their own, as a batch is read whole before its first statement runs.
    // Dates are read and written as the file database does, in this terminal's time zone.
    QString settings = QStringLiteral("SET DateStyle = 'ISO, YMD'; SET TimeZone = ") +
                       quotedSetting(QString::fromUtf8(QTimeZone::systemTimeZoneId())) +
                       QStringLiteral("; SET statement_timeout = %1;").arg(m_timeoutSeconds * 1000);
    if (!m_conninfo.contains(QStringLiteral("lock_timeout")))
        settings += QStringLiteral(" SET lock_timeout = %1;").arg(kLockTimeoutMs);
    bool ok =
        runPlain("SET standard_conforming_strings = on; SET client_encoding = 'UTF8'", error) &&
        runPlain(settings.toUtf8().constData(), error) && installFunctions(error);
    if (ok) {
        PGresult* result = run("SELECT oid FROM pg_type WHERE typname = 'citext'", error);
        ok = result != nullptr;
        if (ok && PQntuples(result) > 0)
            m_citextOid = unsigned(QByteArray(PQgetvalue(result, 0, 0)).toUInt());
        PQclear(result);
    }
    if (!ok) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    return ok;
}

// Installed once per database; terminals opening it at the same moment wait for each other.
bool ServerConnection::installFunctions(DbError& error) {
    const QByteArray check = QByteArrayLiteral("SELECT to_regprocedure('") +
                             kServerFunctionsMarker + QByteArrayLiteral("') IS NOT NULL");
    PGresult* result = run(check, error);
    if (!result)
        return false;
    const bool installed = PQntuples(result) > 0 && PQgetvalue(result, 0, 0)[0] == 't';
    PQclear(result);
    if (installed)
        return true;
    const QByteArray script = QByteArrayLiteral("BEGIN; SELECT pg_advisory_xact_lock(7415001);") +
                              serverFunctionsScript() + QByteArrayLiteral("COMMIT;");
    if (runPlain(script.constData(), error))
        return true;
    DbError ignored;
    runPlain("ROLLBACK", ignored);
    return false;
}

bool ServerConnection::close(DbError&) {
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_lost = false;
    m_lostTransaction = false;
    return true;
}

// "Largest plus one" numbering reads the largest key inside the save's transaction; the
// table is locked against other writers first, so that two terminals saving at once take
// turns and get distinct numbers. Readers are not held up.
bool ServerConnection::lockForNumbering(const QString& jetSql, DbError& error) {
    static const QRegularExpression kLargest(
        QStringLiteral(R"(^\s*SELECT\s+MAX\s*\(.*?\bFROM\s+\[?([A-Za-z_][A-Za-z0-9_]*)\]?)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!inTransaction())
        return true;
    const QRegularExpressionMatch match = kLargest.match(jetSql);
    if (!match.hasMatch())
        return true;
    const QByteArray lock = QByteArrayLiteral("LOCK TABLE ") +
                            match.captured(1).toLower().toUtf8() +
                            QByteArrayLiteral(" IN SHARE ROW EXCLUSIVE MODE");
    PGresult* result = run(lock, error);
    PQclear(result);
    return result != nullptr;
}

std::unique_ptr<RecordSet> ServerConnection::query(const QString& jetSql, DbError& error) {
    if (!ready(error))
        return nullptr;
    if (!lockForNumbering(jetSql, error))
        return nullptr;
    PGresult* result = runJet(jetSql, error);
    if (!result)
        return nullptr;
    auto recordSet = std::make_unique<RecordSet>();
    readServerRows(std::shared_ptr<pg_result>(result, PQclear), jetSql, m_citextOid, *recordSet);
    return recordSet;
}

bool ServerConnection::execute(const QString& jetSql, DbError& error) {
    m_changes = 0;
    if (!ready(error))
        return false;
    PGresult* result = runJet(jetSql, error);
    if (!result)
        return false;
    m_changes = QByteArray(PQcmdTuples(result)).toInt();
    PQclear(result);
    return true;
}

bool ServerConnection::begin(DbError& error) {
    return ready(error) && runPlain("BEGIN", error);
}

bool ServerConnection::commit(DbError& error) {
    if (!ready(error)) {
        // Ended either way: what it did is gone with the connection.
        m_lostTransaction = false;
        return false;
    }
    // A transaction that already failed ends in a rollback; that is no commit.
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
        runPlain("ROLLBACK", error);
        error = DbError{kProviderError, kSource,
                        QStringLiteral("The transaction failed and was rolled back.")};
        return false;
    }
    if (runPlain("COMMIT", error))
        return true;
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        m_lostTransaction = false;
        error = DbError{kProviderError, kSource,
                        QStringLiteral("The connection to the server was lost during the commit; "
                                       "whether the transaction was saved is not known.")};
    }
    return false;
}

// The work of a transaction whose connection was lost is already gone: nothing to undo.
bool ServerConnection::rollback(DbError& error) {
    if (!m_conn && !m_lost)
        return false;
    if (m_lostTransaction || !m_conn || !stillConnected()) {
        m_lostTransaction = false;
        return true;
    }
    if (runPlain("ROLLBACK", error))
        return true;
    if (PQstatus(m_conn) != CONNECTION_BAD)
        return false;
    m_lostTransaction = false;
    return true;
}

bool ServerConnection::inTransaction() const {
    return m_lostTransaction || (m_conn && isTransactionStatus(PQtransactionStatus(m_conn)));
}

} // namespace kvx::jetdb
