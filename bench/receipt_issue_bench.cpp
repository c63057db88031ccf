// Issuing receipts against a bare LibreOffice conversion of the same filled workbook: one
// receipt, and five receipts in one F8, each issue being one LibreOffice run. Runs on a demo
// inn made with kvxctl init --demo (KVX_APP_DIR names the folder of kvxctl and the templates).
#include "data/database_file.h"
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

void issue(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        resetStay();
        state.ResumeTiming();
        if (!IssueStayReceipts(g_stay, receipts(int(state.range(0))), QString()))
            state.SkipWithError("the issue failed");
    }
}
BENCHMARK(issue)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same filled workbook converted by LibreOffice alone.
void bareConversion(benchmark::State& state) {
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
    for (auto _ : state) {
        if (!renderer.render(filled, dir.filePath(QStringLiteral("out.pdf"))))
            state.SkipWithError("the conversion failed");
    }
}
BENCHMARK(bareConversion)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        const auto ratio = [this](const char* ours, const char* bare) {
            const auto a = m_seconds.find(ours);
            const auto b = m_seconds.find(bare);
            return a != m_seconds.end() && b != m_seconds.end() && b->second > 0
                       ? a->second / b->second
                       : 0.0;
        };
        std::printf(
            "one receipt / one conversion:   %.2f\n",
            ratio("issue/1/iterations:3/real_time", "bareConversion/1/iterations:3/real_time"));
        std::printf(
            "five receipts / one conversion: %.2f\n",
            ratio("issue/5/iterations:3/real_time", "bareConversion/1/iterations:3/real_time"));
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
