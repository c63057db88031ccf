// The guest register on the large demo inn (50,000 guests, 100,000 stays, 10 lines each):
// a surname-prefix search with the last-use column (goal 100 ms), the guest window with a
// 100-stay history (goal 100 ms) and a postal-code lookup (goal 50 ms).
//
//   guests_bench [--database FILE] [benchmark options]
//
// Without --database the demo inn is generated once into a temporary folder. The benchmarks
// work on a copy, to which one guest with 100 stays of 10 lines each is added.
#include "data/database_file.h"
#include "postal/address_search.h"
#include "guests/guest_search.h"
#include "guests/guest_search_window.h"
#include "guests/guest_window.h"
#include "support/demo_database.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace kvx {
namespace {

const QString kRegular = QStringLiteral("999999");

bool exec(const QString& statement) {
    QString sql = statement;
    qint32 flag = 0;
    return G_DB->GF_ADOSQEXE(sql, flag);
}

// The regular guest: 100 stays, one a month, each with 10 charge lines.
bool addRegularGuest() {
    bool ok = G_DB->GF_ADOTRANS() &&
              exec(QStringLiteral("INSERT INTO T_KVX_USER VALUES ('999999', '常連', '客', "
                                  "'ジョウレンキャク', '100-0005', '東京都', '千代田区丸の内', '', "
                                  "'03', '', '', '', '', 1, #2010/01/01#, #2010/01/01#)"));
    for (int i = 0; ok && i < 100; ++i) {
        const QDate in = QDate(2010, 1, 5).addMonths(i);
        const QString dates =
            QStringLiteral("#%1#, #%2#")
                .arg(in.toString(u"yyyy/MM/dd"), in.addDays(2).toString(u"yyyy/MM/dd"));
        const QString checkIn = QStringLiteral("#%1#").arg(in.toString(u"yyyy/MM/dd"));
        ok = exec(
            QStringLiteral("INSERT INTO T_KVX_RIYOU VALUES ('999999', '1', %1, 2, %2, '', 2, "
                           "0, 1, '', 0, 0, '', 0, 0, '', '', '', '', '', %1, %1)")
                .arg(checkIn, QStringLiteral("#%1#").arg(in.addDays(2).toString(u"yyyy/MM/dd"))));
        for (int line = 1; ok && line <= 10; ++line)
            ok = exec(QStringLiteral("INSERT INTO T_KVX_MEISAI VALUES ('999999', %1, '%2', %3, "
                                     "'000001', 12000, 1, 1, %4, %4, %4)")
                          .arg(dates)
                          .arg(line % 4 + 1)
                          .arg(line)
                          .arg(checkIn));
    }
    return ok && G_DB->GF_ADOCOMIT();
}

void surnameSearch(benchmark::State& state, const QString& prefix) {
    qsizetype found = 0;
    for (auto _ : state) {
        const auto rows = SearchGuests(prefix, {}, {});
        found = rows ? rows->size() : -1;
    }
    state.counters["guests"] = double(found);
}
BENCHMARK_CAPTURE(surnameSearch, yamada, QStringLiteral("山田"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(surnameSearch, yama, QStringLiteral("山"))->Unit(benchmark::kMillisecond);

// F3 in the search window: the query and the list filled.
void searchWindowF3(benchmark::State& state, const QString& prefix) {
    GuestSearchWindow window;
    window.findChild<QLineEdit*>(QStringLiteral("TX_USRSIMEI"))->setText(prefix);
    for (auto _ : state)
        window.functionButton(2)->click();
}
BENCHMARK_CAPTURE(searchWindowF3, yamada, QStringLiteral("山田"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchWindowF3, yama, QStringLiteral("山"))->Unit(benchmark::kMillisecond);

// Opening the guest window on a guest with 100 stays: the guest, the history and its sums.
void guestWindow100Stays(benchmark::State& state) {
    for (auto _ : state) {
        GuestWindow window(RecordMode::Edit, kRegular);
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(guestWindow100Stays)->Unit(benchmark::kMillisecond);

void postalLookup(benchmark::State& state, const QString& code) {
    qsizetype found = 0;
    for (auto _ : state)
        found = SearchByPostNo(code).entries.size();
    state.counters["entries"] = double(found);
}
BENCHMARK_CAPTURE(postalLookup, full_code, QStringLiteral("100-0005"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postalLookup, five_digits, QStringLiteral("100-00"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postalLookup, too_many, QStringLiteral("1"))->Unit(benchmark::kMillisecond);

void addressLookup(benchmark::State& state) {
    qsizetype found = 0;
    for (auto _ : state)
        found = SearchByAddress(QStringLiteral("東京都"), QStringLiteral("千代田区永田町"))
                    .entries.size();
    state.counters["entries"] = double(found);
}
BENCHMARK(addressLookup)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    QString original;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--database" && i + 1 < argc)
            original = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    if (original.isEmpty()) {
        if (!kvx::bench::MakeDemoDatabase(temp.path()))
            return 1;
        original = temp.filePath(QStringLiteral("kvx.mde"));
    }
    const QString work = temp.filePath(QStringLiteral("work.mde"));
    if (!QFile::copy(original, work)) {
        std::fprintf(stderr, "Cannot copy %s\n", qPrintable(original));
        return 1;
    }
    kvx::G_DB = std::make_unique<kvx::ADODB001>();
    kvx::G_DB->PL_CONSTRXX(kvx::ConnectStringForFile(work));
    if (!kvx::G_DB->GF_ADOOPENX() || !kvx::addRegularGuest())
        return 1;

    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kvx::G_DB.reset();
    return 0;
}
