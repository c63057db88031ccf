// The Jet SQL translator: one statement translated for SQLite and for the server. The SQLite
// text is then prepared on a kvx database, and a read-only statement is run for a few rows,
// so that translations that crash SQLite or the kvx functions show up. Failing is fine; a
// translation that opens a comment is not.
#include "fuzz_database.h"
#include "jetdb/jet_sql_translator.h"

#include <sqlite3.h>

namespace {

using namespace kvx;

// Stops a statement after about this many thousand virtual machine steps.
constexpr int kStepBudget = 200;

int stopWhenSpent(void* counter) {
    return ++*static_cast<int*>(counter) > kStepBudget ? 1 : 0;
}

sqlite3* database() {
    static const std::unique_ptr<ADODB001> db = fuzz::openSession(fuzz::pristineDatabase(), 0);
    return db->connection()->handle();
}

// Jet has no comments: a "--" or "/*" that SQLite would read as one hides the rest of the
// statement (a WHERE clause, say) and must never come out of the translation.
bool opensComment(const QByteArray& sql) {
    char quote = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\0')
            return false; // SQLite reads no further
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '[') {
            quote = ']';
        } else if (i + 1 < sql.size() &&
                   ((c == '-' && sql[i + 1] == '-') || (c == '/' && sql[i + 1] == '*'))) {
            return true;
        }
    }
    return false;
}

void runReadOnly(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) !=
            SQLITE_OK ||
        !statement)
        return;
    // Only queries run: nothing changes the database, so every input meets the same one.
    if (sqlite3_stmt_readonly(statement) && sqlite3_column_count(statement) > 0) {
        int spent = 0;
        sqlite3_progress_handler(db, 1000, stopWhenSpent, &spent);
        for (int row = 0; row < 20 && sqlite3_step(statement) == SQLITE_ROW; ++row) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                sqlite3_column_text(statement, i);
        }
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    }
    sqlite3_finalize(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString jet = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    jetdb::translateJetSql(jet, jetdb::SqlTarget::Server);
    const QByteArray sqlite = jetdb::translateJetSql(jet, jetdb::SqlTarget::Sqlite).toUtf8();
    if (opensComment(sqlite))
        __builtin_trap();
    runReadOnly(database(), sqlite);
    return 0;
}
