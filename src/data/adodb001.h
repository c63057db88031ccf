// ADODB001 — the one database session of the program (kept in G_DB). Every operation
// returns a Boolean success; a database error is reported to the user through the message
// function inside the operation and never reaches the caller.
#pragma once

#include "jetdb/connection.h"
#include "jetdb/record_set.h"
#include "values/variant.h"

#include <QString>
#include <memory>

namespace kvx {

using jetdb::DbError;
using jetdb::Field;
using jetdb::RecordSet;

class ADODB001 {
public:
    ADODB001();
    ~ADODB001();
    ADODB001(const ADODB001&) = delete;
    ADODB001& operator=(const ADODB001&) = delete;

    void PL_TRANXXXX(quint8 value) { m_tran = value; }
    Variant PG_TRANXXXX() const { return Variant::fromByte(m_tran); }
    void PL_DSNXXXXX(const QString& value) { m_dsn = value; }
    Variant PG_DSNXXXXX() const { return Variant::fromString(m_dsn); }
    void PL_USERIDXX(const QString& value) { m_userId = value; }
    Variant PG_USERIDXX() const { return Variant::fromString(m_userId); }
    void PL_PASSWORD(const QString& value) { m_password = value; }
    Variant PG_PASSWORD() const { return Variant::fromString(m_password); }
    void PL_RETCDXXX(bool value) { m_retcd = value; }
    Variant PG_RETCDXXX() const { return Variant::fromBool(m_retcd); }
    void PL_RETRYXXX(qint32 value) { m_retry = value; }
    Variant PG_RETRYXXX() const { return Variant::fromLong(m_retry); }
    void PL_TIMEOUTX(qint32 value) { m_timeout = value; }
    Variant PG_TIMEOUTX() const { return Variant::fromLong(m_timeout); }
    void PL_CONMODEX(qint32 value) { m_conMode = value; }
    Variant PG_CONMODEX() const { return Variant::fromLong(m_conMode); }
    void PL_CONSTRXX(const QString& value) { m_conStr = value; }
    Variant PG_CONSTRXX() const { return Variant::fromString(m_conStr); }

    // count = rows of sql; -1 when the query could not be opened or closed.
    bool GF_ADOSQCNT(const QString& sql, qint32& count);
    bool GF_ADOOPENX();
    bool GF_ADOCLOSE();
    bool GF_ADOSQOPN(std::unique_ptr<RecordSet>& recordSet, QString& sql, qint32& flag);
    bool GF_ADOSQCLS(std::unique_ptr<RecordSet>& recordSet);
    bool GF_ADOSQEXE(QString& sql, qint32& flag);
    // Rows inserted, changed or deleted by the last GF_ADOSQEXE (0 after a failure), so that
    // an update or delete that matched nothing is not taken for a success.
    qint32 rowsAffected() const { return m_rowsAffected; }
    // As GF_ADOSQEXE, but a failure is not reported (for statements expected to fail).
    bool GF_ADOSQEXE2(QString& sql, qint32& flag);
    // The database's current date-time; mode 1 the date only, 2 the time only.
    bool GF_GETSDATE(Variant& date, int mode = 0);
    // Shows the fixed message of a known error state; returns false (nothing shown) else.
    bool GF_ADOERRXX(const DbError& error, const QString& title);
    bool GF_ADOTRANS();
    bool GF_ADOROLBK();
    bool GF_ADOCOMIT();
    // The SQL literal text of a value (mode 1 keeps blanks; flag 1 makes blank text Null).
    // It needs no connection, so it is usable before the session opens.
    static QString GF_ADDTCONV(const Variant& value, int mode, qint32 flag);
    static QString GF_ADDTCONV(const Field& field, int mode, qint32 flag);

    // The database error of the last GF_ADOSQOPN, GF_ADOSQEXE or GF_ADOSQEXE2 that failed on
    // one (empty otherwise), for a caller that tells more than the message, such as where
    // in the statement it lies.
    const DbError& lastError() const { return m_lastError; }

    // The open connection, for the backup and restore tools; null while closed.
    jetdb::Connection* connection() { return m_retcd ? &m_connection : nullptr; }

private:
    bool execute(QString& sql, qint32& flag, bool report);
    void report(const DbError& error, const QString& title, const QString& detail);

    jetdb::Connection m_connection;
    quint8 m_tran = 0;
    QString m_dsn;
    QString m_userId;
    QString m_password;
    bool m_retcd = false;
    qint32 m_retry = 0;
    qint32 m_timeout = 0;
    qint32 m_conMode = 0;
    qint32 m_rowsAffected = 0;
    QString m_conStr;
    DbError m_lastError;
};

} // namespace kvx
