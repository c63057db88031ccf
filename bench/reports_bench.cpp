// The reports on the large demo inn (50,000 guests, 100,000 stays, 10 lines each): the rows
// and cells of a 12-month sales summary (goal 2 s); the 宿泊税 filing figures of a month with
// Kyoto's rules in force (goal 1 s); the filling of its template for 1, 2, 4,
// 8 and 12 months (the part before LibreOffice: each doubling at most 2.2 times the time, 12
// months within 3 s); and the filling of 1,000 postcards into one workbook.
//
//   reports_bench --database FILE [benchmark options]
//
// FILE is a kvx.mde made by kvxctl demo --guests 50000 --stays 100000 --lines-per-stay 10;
// it is only read. The postcards' whole print, LibreOffice included, is timed from outside
// against one bare conversion of the template:
//
//   farm-bench -n 3 --warmup 0 --timeout 600
//     --vs "soffice -env:UserInstallation=file:///tmp/lo --headless --convert-to pdf
//           --outdir /tmp/lo DIR/はがきひな形.xlsx"
//     -- build/app/kvxctl --home DIR print postcards ID1 ... ID1000 --pdf /tmp/cards.pdf
#include "billing/lodging_tax_places.h"
#include "data/database_file.h"
#include "data/schema.h"
#include "reports/postcards.h"
#include "reports/report_settings.h"
#include "reports/sales_summary.h"
#include "reports/tax_filing.h"
#include "spreadsheet/workbook.h"
#include "zulcom/session_state.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace kvx {
namespace {

QString g_templateFolder;

// The twelve months ending with this month, where the demo inn's stays lie.
SalesPeriod lastTwelveMonths() {
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    return {first.addMonths(-11), first.addMonths(1)};
}

void salesSummaryRows(benchmark::State& state) {
    qsizetype stays = 0;
    qsizetype cells = 0;
    for (auto _ : state) {
        const auto rows = readSalesStays(lastTwelveMonths());
        if (!rows) {
            state.SkipWithError("the sales query failed");
            return;
        }
        stays = rows->size();
        const auto sheet = salesSummarySheet(lastTwelveMonths(), *rows);
        if (!sheet) {
            state.SkipWithError("a sum does not fit in money");
            return;
        }
        cells = sheet->cells.size();
    }
    state.counters["stays"] = double(stays);
    state.counters["cells"] = double(cells);
}
BENCHMARK(salesSummaryRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Last month's 宿泊税 figures with Kyoto's rules in force, held in memory (the file is only
// read): every bill of the stays leaving in the month, taxed night by night, then summed.
void lodgingTaxFilingOfAMonth(benchmark::State& state) {
    std::optional<BillMasters> masters = ReadBillMasters();
    if (!masters) {
        state.SkipWithError("the masters could not be read");
        return;
    }
    LodgingTaxRules& rules = masters->rules.lodgingTax;
    for (const LodgingTaxRule& rule : StartingLodgingTaxPlaces()) {
        if (rule.code == u"京都市")
            rules.rows.append(rule);
    }
    rules.authorities = {QStringLiteral("京都市")};
    const QDate today = QDate::currentDate();
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-1);
    qsizetype stays = 0;
    Currency personNights;
    for (auto _ : state) {
        const auto bills = ReadFilingMonthBills(month, *masters);
        const auto filing = bills ? LodgingTaxFiling(month, *bills, rules) : std::nullopt;
        if (!filing) {
            state.SkipWithError("the figures could not be made");
            return;
        }
        stays = bills->size();
        personNights = filing->sections.value(0).total.taxable;
    }
    state.counters["stays"] = double(stays);
    state.counters["person_nights"] = personNights.toDouble();
}
BENCHMARK(lodgingTaxFilingOfAMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// The months ending with this month.
SalesPeriod lastMonths(int months) {
    const SalesPeriod year = lastTwelveMonths();
    return {year.endExclusive.addMonths(-months), year.endExclusive};
}

void fillSalesSummary(benchmark::State& state) {
    const SalesPeriod period = lastMonths(int(state.range(0)));
    const auto rows = readSalesStays(period);
    const auto sheet = rows ? salesSummarySheet(period, *rows) : std::nullopt;
    if (!sheet) {
        state.SkipWithError("the sales summary could not be made");
        return;
    }
    for (auto _ : state) {
        Workbook book;
        if (!book.open(g_templateFolder + kSalesSummaryTemplate) || !book.activeSheet()) {
            state.SkipWithError("no sales summary template");
            return;
        }
        Worksheet& page = *book.activeSheet();
        if (!writeCells(page, sheet->cells) || !page.setThinBorders(sheet->framedRange) ||
            !book.save()) {
            state.SkipWithError("the template could not be filled");
            return;
        }
    }
    state.counters["stays"] = double(rows->size());
}
BENCHMARK(fillSalesSummary)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void fillThousandPostcards(benchmark::State& state) {
    const auto guests = readDirectMailGuests();
    if (!guests || guests->size() < 1000) {
        state.SkipWithError("the demo inn has fewer than 1,000 direct-mail guests");
        return;
    }
    for (auto _ : state) {
        Workbook book;
        if (!book.open(g_templateFolder + kPostcardTemplate)) {
            state.SkipWithError("no postcard template");
            return;
        }
        const QString form = book.activeSheet()->name();
        for (qsizetype i = 0; i < 1000; ++i) {
            const auto guest = readPostcardAddress(guests->at(i).id);
            Worksheet* page = book.appendSheetCopy(form, guests->at(i).id);
            writeCells(*page, postcardCells(guest.value_or(PostcardAddress())));
        }
        book.save();
    }
}
BENCHMARK(fillThousandPostcards)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace kvx

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString database;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--database" && i + 1 < argc)
            database = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    if (database.isEmpty()) {
        std::fprintf(stderr, "usage: reports_bench --database FILE [benchmark options]\n");
        return 2;
    }
    kvx::g_templateFolder = QStringLiteral(KVX_BUILD_APP_DIR) + u'/';
    kvx::G_DB = std::make_unique<kvx::ADODB001>();
    kvx::G_DB->PL_CONSTRXX(kvx::ConnectStringForFile(database));
    if (!kvx::G_DB->GF_ADOOPENX())
        return 1;
    // An older database gets the indexes it would get when kvx starts on it.
    kvx::RunStartupUpgrades(*kvx::G_DB);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kvx::G_DB.reset();
    return 0;
}
