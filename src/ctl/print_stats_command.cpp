// kvxctl print stats yyyy: the year's business figures against the year before.
#include "ctl/print_command.h"
#include "ctl/print_table_sheet.h"
#include "ctl/usage_line.h"
#include "stats/year_table.h"

#include <QRegularExpression>

namespace kvx::ctl {

// Its figures run to the first day of the year after, the last day the dates hold.
constexpr int kLastYear = 9998;

int printStatsCommand(const QStringList& args) {
    const char* const usage = "print stats yyyy (--cells | --csv FILE | --pdf FILE)";
    TableOutput output;
    if (!parseTableOutput(args, usage, output))
        return 2;
    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    if (output.arguments.size() != 1 || !year.match(output.arguments[0]).hasMatch() ||
        output.arguments[0].toInt() < 1901 || output.arguments[0].toInt() > kLastYear) {
        printUsageLine(usage);
        return 2;
    }
    const std::optional<YearFigures> figures = ReadYearFigures(output.arguments[0].toInt());
    if (!figures)
        return 1;
    return writeTableSheet(YearFiguresSheet(*figures), output, QStringLiteral("営業統計.xlsx"));
}

} // namespace kvx::ctl
