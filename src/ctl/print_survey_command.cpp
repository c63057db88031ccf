// kvxctl print survey yyyy/mm: the accommodation survey's figures of the month.
#include "ctl/print_command.h"
#include "ctl/print_table_sheet.h"
#include "ctl/usage_line.h"
#include "keys/stay_key.h"
#include "stats/survey_figures.h"

namespace kvx::ctl {

int printSurveyCommand(const QStringList& args) {
    const char* const usage = "print survey yyyy/mm (--cells | --csv FILE | --pdf FILE)";
    TableOutput output;
    if (!parseTableOutput(args, usage, output))
        return 2;
    const QDate month =
        output.arguments.size() == 1 ? ParseEntryMonth(output.arguments[0]) : QDate();
    // The month's nights run to the first day of the month after, which a date must hold.
    if (!month.isValid() || month.addMonths(1).year() > 9999) {
        printUsageLine(usage);
        return 2;
    }
    const std::optional<SurveyFigures> figures = ReadSurveyFigures(month);
    if (!figures)
        return 1;
    return writeTableSheet(SurveySheet(*figures), output, QStringLiteral("宿泊旅行統計調査.xlsx"));
}

} // namespace kvx::ctl
