#include "data/server_migration.h"

#include "data/adodb001.h"
#include "data/schema.h"

#include <QStringList>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace kvx {

namespace {

class FileReader {
public:
    explicit FileReader(const QString& path) {
        const QByteArray file = path.toUtf8();
        m_ok =
            sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~FileReader() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool ok() const { return m_ok; }
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // The first column of every row of a query.
    QStringList column(const QString& sql) const {
        QStringList values;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                values << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        return values;
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    bool m_ok = false;
};

QString quotedName(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// One value in COPY's text format.
void appendCopyValue(QByteArray& line, sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) == SQLITE_NULL) {
        line += "\\N";
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    const int length = sqlite3_column_bytes(st, column);
    for (int i = 0; i < length; ++i) {
        switch (text[i]) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += text[i];
        }
    }
}

class Migration {
public:
    Migration(const FileReader& file, PGconn* server) : m_file(file), m_server(server) {}

    bool copyTable(const QString& table, qint64& rows, QString& error) {
        const QStringList columns =
            m_file.column(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
        const QStringList serverColumns = serverColumnsOf(table);
        if (serverColumns.isEmpty()) {
            error = QStringLiteral("サーバーに表 %1 がありません。").arg(table);
            return false;
        }
        QStringList names;
        for (const QString& column : columns) {
            if (!serverColumns.contains(column.toLower())) {
                error = QStringLiteral("サーバーの表 %1 に列 %2 がありません。").arg(table, column);
                return false;
            }
            names << column.toLower();
        }
        const QByteArray copy = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                    .arg(table.toLower(), names.join(QStringLiteral(", ")))
                                    .toUtf8();
        PGresult* started = PQexec(m_server, copy.constData());
        const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
        PQclear(started);
        if (!copying)
            return serverFailure(error);
        QStringList selected;
        for (const QString& column : columns)
            selected << quotedName(column);
        sqlite3_stmt* st = nullptr;
        const QByteArray select = (QStringLiteral("SELECT ") + selected.join(u',') +
                                   QStringLiteral(" FROM ") + quotedName(table))
                                      .toUtf8();
        bool ok =
            sqlite3_prepare_v2(m_file.handle(), select.constData(), -1, &st, nullptr) == SQLITE_OK;
        QByteArray buffer;
        rows = 0;
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < int(columns.size()); ++c) {
                if (c)
                    buffer += '\t';
                appendCopyValue(buffer, st, c);
            }
            buffer += '\n';
            ++rows;
            if (buffer.size() > (1 << 20)) {
                ok = PQputCopyData(m_server, buffer.constData(), int(buffer.size())) == 1;
                buffer.clear();
            }
        }
        if (rc != SQLITE_DONE)
            ok = false;
        sqlite3_finalize(st);
        if (ok && !buffer.isEmpty())
            ok = PQputCopyData(m_server, buffer.constData(), int(buffer.size())) == 1;
        PQputCopyEnd(m_server, ok ? nullptr : "the file could not be read");
        bool finished = true;
        while (PGresult* result = PQgetResult(m_server)) {
            finished = finished && PQresultStatus(result) == PGRES_COMMAND_OK;
            if (!finished && error.isEmpty())
                error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            PQclear(result);
        }
        if (!ok && error.isEmpty())
            error = m_file.message();
        return ok && finished;
    }

    qint64 serverCount(const QString& table) {
        const QByteArray sql =
            QStringLiteral("SELECT count(*) FROM %1").arg(table.toLower()).toUtf8();
        PGresult* result = PQexec(m_server, sql.constData());
        const qint64 count = PQresultStatus(result) == PGRES_TUPLES_OK
                                 ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong()
                                 : -1;
        PQclear(result);
        return count;
    }

private:
    QStringList serverColumnsOf(const QString& table) {
        const QByteArray sql =
            QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = "
                           "to_regclass('%1') AND attnum > 0 AND NOT attisdropped")
                .arg(table.toLower())
                .toUtf8();
        PGresult* result = PQexec(m_server, sql.constData());
        QStringList names;
        if (PQresultStatus(result) == PGRES_TUPLES_OK) {
            for (int r = 0; r < PQntuples(result); ++r)
                names << QString::fromUtf8(PQgetvalue(result, r, 0));
        }
        PQclear(result);
        return names;
    }
    bool serverFailure(QString& error) {
        error = QString::fromUtf8(PQerrorMessage(m_server)).trimmed();
        return false;
    }

    const FileReader& m_file;
    PGconn* m_server;
};

bool serverIsEmpty(ADODB001& server, bool& empty) {
    std::unique_ptr<RecordSet> rs;
    QString sql = QStringLiteral("SELECT count(*) AS N FROM information_schema.tables WHERE "
                                 "table_schema = current_schema()");
    qint32 flag = 0;
    if (!server.GF_ADOSQOPN(rs, sql, flag))
        return false;
    empty = rs->value(u"N").toInt64() == 0;
    return true;
}

} // namespace

bool MigrateFileToServer(const QString& filePath, const QString& serverConnectString,
                         std::vector<MigratedTable>& copied, QString& error) {
    copied.clear();
    const FileReader file(filePath);
    if (!file.ok()) {
        error = file.message() + QStringLiteral(" (") + filePath + u')';
        return false;
    }
    const QStringList tables =
        file.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                   "name NOT LIKE 'sqlite_%' ORDER BY name"));
    if (tables.isEmpty()) {
        error = QStringLiteral("%1 に表がありません。").arg(filePath);
        return false;
    }
    ADODB001 server;
    server.PL_CONSTRXX(serverConnectString);
    if (!server.GF_ADOOPENX()) {
        error = QStringLiteral("サーバーに接続できませんでした。");
        return false;
    }
    bool empty = false;
    if (!serverIsEmpty(server, empty))
        return (error = QStringLiteral("サーバーの表を調べられませんでした。"), false);
    if (!empty) {
        error = QStringLiteral("サーバーのデータベースに既に表があります。空のデータベースを"
                               "指定してください。");
        return false;
    }
    // The schema and every row go in one transaction: a failure leaves the server empty.
    if (!server.GF_ADOTRANS() || !CreateSchema(server)) {
        server.GF_ADOROLBK();
        error = QStringLiteral("サーバーに表を作成できませんでした。");
        return false;
    }
    Migration migration(file, server.connection()->server()->handle());
    for (const QString& table : tables) {
        MigratedTable done{table, 0};
        if (!migration.copyTable(table, done.rows, error)) {
            server.GF_ADOROLBK();
            error = table + QStringLiteral(": ") + error;
            return false;
        }
        const qint64 fileRows =
            file.column(QStringLiteral("SELECT count(*) FROM ") + quotedName(table))
                .value(0)
                .toLongLong();
        const qint64 serverRows = migration.serverCount(table);
        if (serverRows != fileRows || done.rows != fileRows) {
            server.GF_ADOROLBK();
            error = QStringLiteral("%1: 件数が一致しません (ファイル %2 件, サーバー %3 件)")
                        .arg(table)
                        .arg(fileRows)
                        .arg(serverRows);
            return false;
        }
        copied.push_back(done);
    }
    if (!server.GF_ADOCOMIT()) {
        error = QStringLiteral("サーバーへの書き込みを確定できませんでした。");
        return false;
    }
    return true;
}

} // namespace kvx
