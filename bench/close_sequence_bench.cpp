// The close sequence (copy, compaction, rename, copy) against the plain commands that do the
// same without its safety (cp, sqlite3 VACUUM INTO, mv, cp), on a database of about 200 MB.
//
//   close_sequence_bench [--database FILE] [benchmark options]
//
// Without --database the demo inn is generated once into a temporary folder with
// kvxctl demo (KVX_APP_DIR names the folder of kvxctl, KVX_POSTAL_DIR the postal package).
// Every run starts from a fresh copy of that file; the ratio of the two is printed last.
#include "support/demo_database.h"
#include "zulcom/database_backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace kvx {
namespace {

struct Folders {
    QString original; // the database every run starts from
    QString work;     // its folder of kvx.mde
    QString backups;
};

Folders& folders() {
    static Folders f;
    return f;
}

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A fresh kvx.mde from the original and an empty backup folder; not timed.
void prepare(benchmark::State& state) {
    state.PauseTiming();
    const Folders& f = folders();
    QDir(f.backups).removeRecursively();
    QDir().mkpath(f.backups);
    QFile::remove(f.work + QStringLiteral("kvx.mde"));
    if (!QFile::copy(f.original, f.work + QStringLiteral("kvx.mde")))
        state.SkipWithError("cannot copy the database");
    state.ResumeTiming();
}

void closeSequence(benchmark::State& state) {
    for (auto _ : state) {
        prepare(state);
        CloseBackupResult result;
        if (!RunCloseBackup(folders().work, folders().backups, result))
            state.SkipWithError(result.error.toUtf8().constData());
    }
}
BENCHMARK(closeSequence)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void plainCommands(benchmark::State& state) {
    const QString script =
        QStringLiteral("set -e; cd \"$1\"; cp kvx.mde \"$2/kvx1.mde\"; "
                       "sqlite3 kvx.mde \"VACUUM INTO 'kvxtemp.mde'\"; mv kvxtemp.mde kvx.mde; "
                       "cp kvx.mde \"$2/kvx2.mde\"");
    for (auto _ : state) {
        prepare(state);
        if (!run(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("bash"),
                                          folders().work, folders().backups}))
            state.SkipWithError("the plain commands failed");
    }
}
BENCHMARK(plainCommands)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Keeps each benchmark's time per run for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio() const {
        const auto ours = m_seconds.find("closeSequence/iterations:3/real_time");
        const auto plain = m_seconds.find("plainCommands/iterations:3/real_time");
        if (ours != m_seconds.end() && plain != m_seconds.end() && plain->second > 0)
            std::printf("close sequence / plain commands: %.2f\n", ours->second / plain->second);
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    kvx::Folders& f = kvx::folders();
    f.work = temp.path() + QStringLiteral("/work/");
    f.backups = temp.path() + QStringLiteral("/bk/");
    QDir().mkpath(f.work);

    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--database" && i + 1 < argc)
            f.original = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    if (f.original.isEmpty()) {
        const QString demo = temp.path() + QStringLiteral("/demo/");
        QDir().mkpath(demo);
        if (!kvx::bench::MakeDemoDatabase(demo))
            return 1;
        f.original = demo + QStringLiteral("kvx.mde");
    }
    std::fprintf(stderr, "Database: %s (%lld bytes)\n", qPrintable(f.original),
                 QFileInfo(f.original).size());

    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    kvx::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
