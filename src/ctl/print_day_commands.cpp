// kvxctl print daily DATE and print cashup DATE, the reports of one day: the daily sales of
// the stays checking out on DATE, and the cash-up of the receipts issued and voided on it.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "messages/message_box.h"
#include "reports/cashup.h"
#include "reports/daily_sales.h"
#include "reports/report_settings.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

int printDayReport(const QStringList& args, const char* name,
                   std::optional<ReportSheet> (*read)(QDate), const QString& templateFile) {
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    if (options.arguments.size() != 1) {
        std::fprintf(stderr, "usage: kvxctl print %s DATE [--cells | --pdf FILE]\n", name);
        return 2;
    }
    const auto date = dailyDateFromText(options.arguments[0]);
    if (const QString* error = std::get_if<QString>(&date)) {
        showMessage(*error, MsgButtons::Ok, MsgIcon::Exclamation);
        return 2;
    }
    useAppFolderTemplates();
    const std::optional<ReportSheet> sheet = read(std::get<QDate>(date));
    if (!sheet)
        return 1;
    if (options.cells) {
        writeText(cellsAsText(sheet->cells));
        return 0;
    }
    return printReportSheet(templateFile, *sheet, printTarget(options)) == PrintOutcome::Printed
               ? 0
               : 1;
}

} // namespace

int printDailyCommand(const QStringList& args) {
    return printDayReport(args, "daily", readDailySalesSheet, kDailySalesTemplate);
}

int printCashUpCommand(const QStringList& args) {
    return printDayReport(args, "cashup", ReadCashUpSheet, kCashUpTemplate);
}

} // namespace kvx::ctl
