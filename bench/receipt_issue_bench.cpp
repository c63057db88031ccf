// Issuing receipts (F8 to the archived PDF) with the warm LibreOffice against a LibreOffice
// started for each issue, and against a bare conversion of the same filled workbook: one
// receipt, and five receipts in one F8. Runs on a demo inn made with kvxctl init --demo
// (KVX_APP_DIR names the folder of kvxctl and the templates).
#include "data/database_file.h"
#include "spreadsheet/office_service.h"
#include "spreadsheet/pdf_renderer.h"
#include "spreadsheet/workbook.h"
#include "stays/receipt_issue.h"
#include "zulcom/app_folder.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/session_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace kvx {
namespace {

StayKey g_stay;

void exec(const QString& sql) {
    QString statement = sql;
    qint32 flag = 0;
    G_DB->GF_ADOSQEXE(statement, flag);
}

// Five open lines on receipts 1 to 5, nothing receipted.
void resetStay() {
    exec(QStringLiteral("UPDATE T_KVX_MEISAI SET RYOSYUDT = NULL, RYOSYUNO = LNO WHERE") +
         StayCondition(g_stay));
    exec(QStringLiteral("UPDATE T_KVX_RIYOU SET KINGAKU = 0 WHERE") + StayCondition(g_stay));
}

QList<int> receipts(int count) {
    QList<int> numbers;
    for (int n = 1; n <= count; ++n)
        numbers << n;
    return numbers;
}

void issueReceipts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        resetStay();
        state.ResumeTiming();
        if (!IssueStayReceipts(g_stay, receipts(int(state.range(0))), QString()))
            state.SkipWithError("the issue failed");
    }
}

// Each issue starts LibreOffice for its own conversion, as every printout did before.
void coldIssue(benchmark::State& state) {
    OfficeService::setWarmRendering(false);
    issueReceipts(state);
    OfficeService::setWarmRendering(true);
}
BENCHMARK(coldIssue)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

// The warm LibreOffice, started by a first issue that is not timed (the desk's first print).
void warmIssue(benchmark::State& state) {
    resetStay();
    if (!IssueStayReceipts(g_stay, receipts(1), QString())) {
        state.SkipWithError("the first issue failed");
        return;
    }
    issueReceipts(state);
}
BENCHMARK(warmIssue)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(10);

// The same filled workbook converted by LibreOffice alone: started for it (bare), or warm.
void convertFilled(benchmark::State& state, bool warm) {
    resetStay();
    QList<Statement> statements;
    for (int n : receipts(int(state.range(0))))
        statements << *ComputeStatement(g_stay, n);
    Workbook book;
    QList<const Worksheet*> pages;
    QTemporaryDir dir;
    const QString filled = dir.filePath(QStringLiteral("filled.xlsx"));
    if (!FillStatementWorkbook(book, statements, pages) || (book.printOnly(pages), !book.save()) ||
        !QFile::copy(book.path(), filled)) {
        state.SkipWithError("the workbook could not be filled");
        return;
    }
    PdfRenderer renderer;
    OfficeService::setWarmRendering(warm);
    for (auto _ : state) {
        if (!renderer.render(filled, dir.filePath(QStringLiteral("out.pdf"))))
            state.SkipWithError("the conversion failed");
    }
    OfficeService::setWarmRendering(true);
}

void bareConversion(benchmark::State& state) {
    convertFilled(state, false);
}
BENCHMARK(bareConversion)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

void warmConversion(benchmark::State& state) {
    convertFilled(state, true);
}
BENCHMARK(warmConversion)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(10);

// The medians, then how they compare.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" &&
                !r.error_occurred)
                m_seconds[r.run_name.function_name + '/' + r.run_name.args] =
                    r.GetAdjustedRealTime() / 1000.0;
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        const auto seconds = [this](const std::string& name) {
            const auto found = m_seconds.find(name);
            return found == m_seconds.end() ? 0.0 : found->second;
        };
        const auto ratio = [&](const char* a, const char* b) {
            return seconds(b) > 0 ? seconds(a) / seconds(b) : 0.0;
        };
        std::printf("median seconds: one receipt warm %.3f, cold %.3f; five receipts warm %.3f, "
                    "cold %.3f\n",
                    seconds("warmIssue/1"), seconds("coldIssue/1"), seconds("warmIssue/5"),
                    seconds("coldIssue/5"));
        std::printf("conversion alone: one receipt warm %.3f, bare %.3f; five receipts warm "
                    "%.3f, bare %.3f\n",
                    seconds("warmConversion/1"), seconds("bareConversion/1"),
                    seconds("warmConversion/5"), seconds("bareConversion/5"));
        std::printf("one receipt, cold / warm:        %.1fx\n",
                    ratio("coldIssue/1", "warmIssue/1"));
        std::printf("five receipts, cold / warm:      %.1fx\n",
                    ratio("coldIssue/5", "warmIssue/5"));
        std::printf("one receipt warm / one bare conversion: %.2f\n",
                    ratio("warmIssue/1", "bareConversion/1"));
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QString appDir = qEnvironmentVariable("KVX_APP_DIR", QStringLiteral(KVX_BUILD_APP_DIR));
    if (QProcess::execute(appDir + QStringLiteral("/kvxctl"),
                          {QStringLiteral("--home"), home.path(), QStringLiteral("init"),
                           QStringLiteral("--demo")}) != 0)
        return 1;
    kvx::setAppFolder(home.path());
    kvx::SystemSettings.REPORT_PATH = appDir;
    kvx::G_DB = std::make_unique<kvx::ADODB001>();
    kvx::G_DB->PL_CONSTRXX(kvx::ConnectStringForFile(home.filePath(QStringLiteral("kvx.mde"))));
    if (!kvx::G_DB->GF_ADOOPENX())
        return 1;
    // The first stay, given five lodging lines of its own.
    std::unique_ptr<kvx::RecordSet> r = kvx::openRecords(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE FROM T_KVX_RIYOU ORDER BY ID, CKIDATE"));
    kvx::g_stay = {r->value(u"ID").toString(), r->value(u"CKIDATE").toDate().date(),
                   r->value(u"CKODATE").toDate().date()};
    kvx::closeRecords(r);
    kvx::exec(QStringLiteral("DELETE FROM T_KVX_MEISAI WHERE") + kvx::StayCondition(kvx::g_stay));
    for (int n = 1; n <= 5; ++n) {
        kvx::exec(QStringLiteral(
                      "INSERT INTO T_KVX_MEISAI VALUES (%1,%2,%3,'1',%4,'000001',15000,2,%4,NULL,"
                      "#2026/12/01#,#2026/12/01#)")
                      .arg(kvx::ToSqlLiteral(kvx::g_stay.guestId),
                           kvx::JetDateLiteral(kvx::g_stay.checkIn),
                           kvx::JetDateLiteral(kvx::g_stay.checkOut))
                      .arg(n));
    }
    int count = argc;
    benchmark::Initialize(&count, argv);
    kvx::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    kvx::G_DB.reset();
    return 0;
}
