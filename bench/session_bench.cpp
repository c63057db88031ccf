// The session against plain SQLite: mixed statements and reading many rows, in an empty
// database or, with --database FILE, in a copy of that file (the large demo inn).
// Goals: mixed within 1.2x of plain SQLite, reading within 1.0x.
#include "support/bench_database.h"
#include "zulcom/query_helpers.h"
#include "zulcom/session_state.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace kvx {
namespace {

constexpr int kStatements = 10000;
constexpr int kRows = 100000;

QString copiedDatabase;

void sessionMixed(benchmark::State& state) {
    bench::BenchDatabase db(0, copiedDatabase);
    for (auto _ : state) {
        db.resetTable();
        G_DB->GF_ADOTRANS();
        for (int i = 0; i < kStatements; ++i) {
            const QString id = ToSqlLiteral(QString::number(i / 3).rightJustified(6, u'0'));
            qint32 flag = 0;
            switch (i % 3) {
            case 0: {
                QString sql = QStringLiteral("INSERT INTO T VALUES (") + id +
                              QStringLiteral(", '山田', #2024/05/31#, ") + QString::number(i) +
                              QStringLiteral(", 1200)");
                G_DB->GF_ADOSQEXE(sql, flag);
                break;
            }
            case 1: {
                QString sql = QStringLiteral("UPDATE T SET N = N + 1, M = 1500 WHERE ID = ") + id;
                G_DB->GF_ADOSQEXE(sql, flag);
                break;
            }
            default: {
                std::unique_ptr<RecordSet> rs;
                OpenQuery(rs, QStringLiteral("SELECT * FROM T WHERE ID = ") + id, flag);
                benchmark::DoNotOptimize(rs->value(u"M").toCurrency());
                CloseQuery(rs);
            }
            }
        }
        G_DB->GF_ADOCOMIT();
    }
}
BENCHMARK(sessionMixed)->Unit(benchmark::kMillisecond);

void runDirect(sqlite3* db, const QByteArray& sql, bool read) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (!read)
            continue;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                break;
            default:
                // Text as a Qt program holds it, like the session's record sets.
                benchmark::DoNotOptimize(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                      sqlite3_column_bytes(st, c)));
            }
        }
    }
    sqlite3_finalize(st);
}

void directMixed(benchmark::State& state) {
    bench::BenchDatabase db(0, copiedDatabase);
    sqlite3* raw = db.raw();
    for (auto _ : state) {
        db.resetTable();
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kStatements; ++i) {
            const QByteArray id = "'" + QByteArray::number(i / 3).rightJustified(6, '0') + "'";
            switch (i % 3) {
            case 0:
                runDirect(raw,
                          "INSERT INTO T VALUES (" + id + ", '山田', '2024/05/31', " +
                              QByteArray::number(i) + ", 1200)",
                          false);
                break;
            case 1:
                runDirect(raw, "UPDATE T SET N = N + 1, M = 1500 WHERE ID = " + id, false);
                break;
            default:
                runDirect(raw, "SELECT * FROM T WHERE ID = " + id, true);
            }
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(directMixed)->Unit(benchmark::kMillisecond);

void sessionRead(benchmark::State& state) {
    bench::BenchDatabase db(kRows, copiedDatabase);
    for (auto _ : state) {
        std::unique_ptr<RecordSet> rs;
        qint32 flag = 0;
        OpenQuery(rs, QStringLiteral("SELECT * FROM T"), flag);
        // Every field of every row by name, as a window reads them.
        for (; !rs->eof(); rs->moveNext()) {
            for (const char16_t* name : {u"ID", u"NAME", u"D", u"N", u"M"})
                benchmark::DoNotOptimize(rs->value(name));
        }
        CloseQuery(rs);
    }
}
BENCHMARK(sessionRead)->Unit(benchmark::kMillisecond);

void directRead(benchmark::State& state) {
    bench::BenchDatabase db(kRows, copiedDatabase);
    for (auto _ : state)
        runDirect(db.raw(), "SELECT * FROM T", true);
}
BENCHMARK(directRead)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--database" && i + 1 < argc)
            kvx::copiedDatabase = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
