// kvxctl print daily DATE: the daily sales of the stays checking out on DATE.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "messages/message_box.h"
#include "reports/daily_sales.h"
#include "reports/report_settings.h"

#include <cstdio>

namespace kvx::ctl {

int printDailyCommand(const QStringList& args) {
    PrintOptions options;
    if (!parsePrintOptions(args, options))
        return 2;
    if (options.arguments.size() != 1) {
        std::fprintf(stderr, "usage: kvxctl print daily DATE [--cells | --pdf FILE]\n");
        return 2;
    }
    const auto date = dailyDateFromText(options.arguments[0]);
    if (const QString* error = std::get_if<QString>(&date)) {
        showMessage(*error, MsgButtons::Ok, MsgIcon::Exclamation);
        return 2;
    }
    useAppFolderTemplates();
    const std::optional<ReportSheet> sheet = readDailySalesSheet(std::get<QDate>(date));
    if (!sheet)
        return 1;
    if (options.cells) {
        writeText(cellsAsText(sheet->cells));
        return 0;
    }
    return printReportSheet(kDailySalesTemplate, *sheet, printTarget(options)) ==
                   PrintOutcome::Printed
               ? 0
               : 1;
}

} // namespace kvx::ctl
