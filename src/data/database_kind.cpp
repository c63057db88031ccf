#include "data/database_kind.h"

#include "data/schema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <sqlite3.h>
#include <vector>

namespace kvx {

namespace {

struct KnownTable {
    QString name;
    QStringList columns;
    // Made by a start-time upgrade: a database of an older version may lack it.
    bool optional = false;
};

// The columns of a CREATE TABLE statement of the schema, in their order.
bool parseCreateTable(const QString& sql, KnownTable& table) {
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression firstWord(QStringLiteral("^\\s*(\\w+)"));
    const QRegularExpressionMatch match = create.match(sql);
    if (!match.hasMatch())
        return false;
    table.name = match.captured(1).toUpper();
    const QString body = match.captured(2);
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= body.size(); ++i) {
        const QChar c = i < body.size() ? body[i] : QChar(u',');
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        if (c != u',' || depth != 0)
            continue;
        const QString word = firstWord.match(body.mid(start, i - start)).captured(1).toUpper();
        start = i + 1;
        if (!word.isEmpty() && word != u"PRIMARY" && word != u"CONSTRAINT" && word != u"UNIQUE" &&
            word != u"FOREIGN" && word != u"CHECK")
            table.columns << word;
    }
    return true;
}

// The tables as the schema's own statements make them, so the check follows every change.
const std::vector<KnownTable>& knownTables() {
    static const std::vector<KnownTable> tables = [] {
        std::vector<KnownTable> result;
        for (const QString& sql : baseTableStatements()) {
            KnownTable table;
            if (parseCreateTable(sql, table))
                result.push_back(table);
        }
        for (const QString& sql : startupUpgradeStatements()) {
            KnownTable table;
            table.optional = true;
            if (parseCreateTable(sql, table))
                result.push_back(table);
        }
        return result;
    }();
    return tables;
}

class ReadOnlyFile {
public:
    ~ReadOnlyFile() { sqlite3_close_v2(m_db); }
    // A journal left by a killed writer would need writing to roll back: then the file is
    // read as it lies, which is enough to tell what it holds.
    bool open(const QString& path, QString& detail) {
        if (openWith(path.toUtf8(), SQLITE_OPEN_READONLY) && probe())
            return true;
        if (sqlite3_extended_errcode(m_db) == SQLITE_READONLY_ROLLBACK) {
            const QByteArray uri =
                "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") +
                "?immutable=1";
            if (openWith(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) && probe())
                return true;
        }
        detail = message();
        return false;
    }
    // The first column of each row of a query with at most one bound text.
    bool column(const char* sql, QStringList& values, const QString& bound = {}) {
        values.clear();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return false;
        const QByteArray text = bound.toUtf8();
        if (!bound.isNull())
            sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    }
    QString message() const {
        return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
    }

private:
    bool openWith(const QByteArray& name, int flags) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) == SQLITE_OK;
    }
    bool probe() {
        return sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    }
    sqlite3* m_db = nullptr;
};

// Whether the table's columns begin with the known ones in their order; else detail says
// which is not there.
bool columnsMatch(ReadOnlyFile& file, const KnownTable& table, QString& detail) {
    QStringList actual;
    if (!file.column("SELECT upper(name) FROM pragma_table_info(?1) ORDER BY cid", actual,
                     table.name)) {
        detail = file.message();
        return false;
    }
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        if (i >= actual.size() || actual[i] != table.columns[i]) {
            detail = QStringLiteral("表 %1 に %2 番目の列 %3 がありません")
                         .arg(table.name)
                         .arg(i + 1)
                         .arg(table.columns[i]);
            return false;
        }
    }
    return true;
}

} // namespace

DatabaseInspection InspectDatabaseFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {DatabaseKind::Missing, QStringLiteral("ファイルがありません")};
    if (!info.isFile())
        return {DatabaseKind::Unreadable, QStringLiteral("ファイルではありません")};
    if (info.size() == 0)
        return {DatabaseKind::Empty, QStringLiteral("空のファイルです")};

    ReadOnlyFile file;
    DatabaseInspection result{DatabaseKind::Unreadable, {}};
    QStringList entries;
    QStringList tables;
    if (!file.open(path, result.detail) ||
        !file.column("SELECT count(*) FROM sqlite_master", entries) ||
        !file.column("SELECT upper(name) FROM sqlite_master WHERE type = 'table'", tables)) {
        if (result.detail.isEmpty())
            result.detail = file.message();
        return result;
    }
    if (entries.value(0) == u"0")
        return {DatabaseKind::Empty, QStringLiteral("表が一つもありません")};

    result.kind = DatabaseKind::Foreign;
    bool anyKvxTable = false;
    QString missing;
    for (const KnownTable& table : knownTables()) {
        if (!tables.contains(table.name)) {
            if (!table.optional && missing.isEmpty())
                missing = QStringLiteral("表 %1 がありません").arg(table.name);
            continue;
        }
        anyKvxTable = true;
        if (!columnsMatch(file, table, result.detail))
            return result;
    }
    if (!anyKvxTable) {
        result.detail = QStringLiteral("kvx の表がありません");
        return result;
    }
    if (!missing.isEmpty()) {
        result.detail = missing;
        return result;
    }
    return {DatabaseKind::Kvx, {}};
}

QString NotKvxDatabaseMessage(const QString& path, const DatabaseInspection& inspection) {
    switch (inspection.kind) {
    case DatabaseKind::Kvx:
        return {};
    case DatabaseKind::Missing:
        return QStringLiteral("%1 がありません。").arg(path);
    case DatabaseKind::Empty:
        return QStringLiteral("%1 には kvx のデータがありません（%2）。")
            .arg(path, inspection.detail);
    case DatabaseKind::Foreign:
        return QStringLiteral("%1 は kvx のデータベースではありません（%2）。")
            .arg(path, inspection.detail);
    case DatabaseKind::Unreadable:
        return QStringLiteral("%1 はデータベースとして読めません（%2）。")
            .arg(path, inspection.detail);
    }
    return {};
}

bool PassesIntegrityCheck(const QString& path, QString& detail) {
    ReadOnlyFile file;
    QStringList problems;
    if (!file.open(path, detail))
        return false;
    // Damage bad enough stops the check itself.
    if (!file.column("PRAGMA integrity_check(5)", problems))
        problems = QStringList{file.message()};
    if (problems == QStringList{QStringLiteral("ok")})
        return true;
    detail = QStringLiteral("データベースが壊れています: ") + problems.join(QStringLiteral("; "));
    return false;
}

} // namespace kvx
