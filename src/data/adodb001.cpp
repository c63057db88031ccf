#include "data/adodb001.h"

#include "data/sql_dialect.h"
#include "messages/message_box.h"
#include "values/jet_date.h"

namespace kvx {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The three lines most detailed messages end with.
QString errorLines(const DbError& e) {
    return QStringLiteral("Error Code   :") + QString::number(e.number) + CRLF +
           QStringLiteral("Project ID   :") + e.source + CRLF + QStringLiteral("Error Massege:") +
           e.description + CRLF;
}

const QString kTitleOpen = QStringLiteral("ネットワーク接続エラー");
const QString kTitleClose = QStringLiteral("データベース接続解除エラー");
const QString kTitleSql = QStringLiteral("ＳＱＬオープンエラー");
const QString kTitleSqlClose = QStringLiteral("ＳＱＬクローズエラー");
const QString kTitleTrans = QStringLiteral("データベーストランザクションエラー");
const QString kTitleRollback = QStringLiteral("データベースロールバックエラー");
const QString kTitleCommit = QStringLiteral("データベースコミットエラー");

} // namespace

ADODB001::ADODB001() = default;

ADODB001::~ADODB001() {
    if (m_retcd) {
        DbError ignored;
        m_connection.close(ignored);
    }
}

void ADODB001::report(const DbError& error, const QString& title, const QString& detail) {
    if (!GF_ADOERRXX(error, title))
        showMessage(detail, MsgButtons::Ok, MsgIcon::None, title);
}

bool ADODB001::GF_ADOSQCNT(const QString& sql, qint32& count) {
    std::unique_ptr<RecordSet> rs;
    qint32 flag = 0;
    QString countSql = QStringLiteral("select count(*)  from (") + ConvertSqlDialect(sql, 0) +
                       QStringLiteral(") dumy");
    if (!GF_ADOSQOPN(rs, countSql, flag)) {
        count = -1;
        return false;
    }
    count = rs->eof() ? 0 : qint32(rs->field(0).value.toInt64());
    if (!GF_ADOSQCLS(rs)) {
        count = -1;
        return false;
    }
    return true;
}

bool ADODB001::GF_ADOOPENX() {
    if (m_retcd) {
        m_retcd = false;
        return false;
    }
    DbError error;
    if (!m_connection.open(m_conStr, m_timeout, error)) {
        report(error, kTitleOpen,
               QStringLiteral("** DataBase Connect Error **") + CRLF + errorLines(error));
        m_retcd = false;
        return false;
    }
    m_retcd = true;
    return true;
}

bool ADODB001::GF_ADOCLOSE() {
    if (m_retcd) {
        DbError error;
        if (!m_connection.close(error)) {
            report(error, kTitleClose,
                   QStringLiteral("** DataBase Connect Close Error **") + CRLF +
                       QStringLiteral("Error Code   :") + QString::number(error.number) + CRLF +
                       QStringLiteral("Project ID   : ") + error.source + CRLF +
                       QStringLiteral("Error Massege: ") + error.description + CRLF);
            return false;
        }
    }
    m_retcd = false;
    m_tran = 0;
    return true;
}

bool ADODB001::GF_ADOSQOPN(std::unique_ptr<RecordSet>& recordSet, QString& sql, qint32& flag) {
    m_lastError = DbError();
    if (!m_retcd) {
        flag = -1;
        return false;
    }
    DbError error;
    recordSet = m_connection.query(sql, error);
    if (!recordSet) {
        flag = -1;
        m_lastError = error;
        report(error, kTitleSql, QStringLiteral("** SQL Open Error **") + CRLF + errorLines(error));
        return false;
    }
    flag = 0;
    return true;
}

bool ADODB001::GF_ADOSQCLS(std::unique_ptr<RecordSet>& recordSet) {
    recordSet.reset();
    return true;
}

bool ADODB001::execute(QString& sql, qint32& flag, bool reportError) {
    m_rowsAffected = 0;
    m_lastError = DbError();
    if (!m_retcd) {
        flag = -1;
        return false;
    }
    DbError error;
    if (!m_connection.execute(sql, error)) {
        flag = -1;
        m_lastError = error;
        if (reportError)
            report(error, kTitleSql,
                   QStringLiteral("** SQL Open Error **") + CRLF + errorLines(error));
        return false;
    }
    m_rowsAffected = m_connection.changes();
    flag = 0;
    return true;
}

bool ADODB001::GF_ADOSQEXE(QString& sql, qint32& flag) {
    return execute(sql, flag, true);
}

bool ADODB001::GF_ADOSQEXE2(QString& sql, qint32& flag) {
    return execute(sql, flag, false);
}

bool ADODB001::GF_GETSDATE(Variant& date, int mode) {
    std::unique_ptr<RecordSet> rs;
    qint32 flag = 0;
    QString sql = QStringLiteral("SELECT GETDATE() システム日付");
    if (!GF_ADOSQOPN(rs, sql, flag))
        return false;
    const Variant value = rs->eof() ? Variant::null() : rs->value(u"システム日付");
    GF_ADOSQCLS(rs);
    const QDateTime now = value.toDate();
    if (value.isNull() || !now.isValid()) {
        date = Variant::fromLong(0);
        return true;
    }
    if (mode == 1)
        date = Variant::fromDate(makeDateTime(now.date()));
    else if (mode == 2)
        date = Variant::fromDate(makeDateTime(QDate(1899, 12, 30), now.time()));
    else
        date = Variant::fromDate(now);
    return true;
}

bool ADODB001::GF_ADOERRXX(const DbError& error, const QString& title) {
    const QString& d = error.description;
    const qsizetype firstColon = d.indexOf(u':');
    const QString state = firstColon < 0 ? QString() : d.left(firstColon);
    QString message;
    if (state.isEmpty() && error.number == 40087) {
        message = QStringLiteral("データベース処理がキャンセルされました。") + CRLF +
                  QStringLiteral("しばらくしてからもう一度処理して下さい。");
    } else if (state == u"S1000") {
        const qsizetype secondColon = d.indexOf(u':', firstColon + 1);
        if (secondColon < 9) {
            // No room for a server code before the second ":": show all there is.
            message = d;
        } else if (d.mid(secondColon - 9, 9) == jetdb::kStateLocked) {
            message = QStringLiteral("他端末で使用中です。") + CRLF +
                      QStringLiteral("しばらくしてからもう一度処理して下さい。") + CRLF +
                      QStringLiteral("更新をすべてキャンセルします。");
        } else {
            message = d.mid(secondColon - 9);
        }
    } else if (state == jetdb::kStateLocked) {
        message = QStringLiteral("他端末で使用中です。") + CRLF +
                  QStringLiteral("しばらくしてからもう一度処理して下さい。");
    } else if (state == jetdb::kStateBadSql) {
        message = QStringLiteral("ＳＱＬコマンドが不正です。");
    } else {
        return false;
    }
    showMessage(message, MsgButtons::Ok, MsgIcon::None, title);
    return true;
}

bool ADODB001::GF_ADOTRANS() {
    if (m_tran == 1) {
        GF_ADOROLBK();
        m_tran = 0;
    }
    DbError error;
    // A transaction left open outside the session would make the new one fail.
    if (m_connection.inTransaction())
        m_connection.rollback(error);
    if (!m_connection.begin(error)) {
        m_tran = 0;
        report(error, kTitleTrans,
               QStringLiteral("** DataBase Transactions Error **") + CRLF + errorLines(error));
        return false;
    }
    m_tran = 1;
    return true;
}

bool ADODB001::GF_ADOROLBK() {
    if (m_tran != 1)
        return false;
    m_tran = 0;
    DbError error;
    // SQLite may already have rolled back after a failed statement; nothing is left to undo.
    if (!m_connection.inTransaction())
        return true;
    if (!m_connection.rollback(error)) {
        report(error, kTitleRollback,
               QStringLiteral("** DataBase RollBack Error **") + CRLF + errorLines(error));
        return false;
    }
    return true;
}

bool ADODB001::GF_ADOCOMIT() {
    if (m_tran != 1)
        return false;
    DbError error;
    if (!m_connection.commit(error)) {
        report(error, kTitleCommit,
               QStringLiteral("** DataBase Commit Error **") + CRLF + errorLines(error));
        // A failed commit leaves nothing half-written: undo what is still open.
        if (m_connection.inTransaction())
            m_connection.rollback(error);
        m_tran = 0;
        return false;
    }
    m_tran = 0;
    return true;
}

} // namespace kvx
