// kvxctl print lodgingtax yyyy/mm, print bathtax yyyy/mm: the monthly filing figures of
// 宿泊税 and 入湯税 for the stays checking out in the month.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "keys/stay_key.h"
#include "reports/report_settings.h"
#include "reports/tax_filing.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

int printFiling(const QStringList& args, const char* name, std::optional<TaxFiling> (*read)(QDate),
                const QString& templateFile) {
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    const QDate month =
        options.arguments.size() == 1 ? ParseEntryMonth(options.arguments[0]) : QDate();
    if (!month.isValid()) {
        std::fprintf(stderr, "usage: kvxctl print %s yyyy/mm [--cells | --pdf FILE]\n", name);
        return 2;
    }
    useAppFolderTemplates();
    const std::optional<TaxFiling> filing = read(month);
    if (!filing)
        return 1;
    const ReportSheet sheet = TaxFilingSheet(*filing);
    if (options.cells) {
        writeText(cellsAsText(sheet.cells));
        return 0;
    }
    return printReportSheet(templateFile, sheet, printTarget(options)) == PrintOutcome::Printed ? 0
                                                                                                : 1;
}

} // namespace

int printLodgingTaxCommand(const QStringList& args) {
    return printFiling(args, "lodgingtax", ReadLodgingTaxFiling, kLodgingTaxFilingTemplate);
}

int printBathTaxCommand(const QStringList& args) {
    return printFiling(args, "bathtax", ReadBathTaxFiling, kBathTaxFilingTemplate);
}

} // namespace kvx::ctl
