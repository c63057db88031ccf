// kvxctl print meals DATE and print arrivals DATE (--cells | --pdf FILE): the kitchen's and
// the front desk's sheets of a day.
#include "ctl/print_command.h"
#include "ctl/print_options.h"
#include "keys/stay_key.h"
#include "stays/arrivals_sheet.h"
#include "meals/kitchen_sheet.h"
#include "spreadsheet/new_workbook.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

// The day of `args`; invalid (after the usage line) when the words are not a day and one of
// --cells and --pdf.
QDate sheetDay(const QStringList& args, const char* usage, PrintOptions& options) {
    if (!parsePrintOptions(args, options))
        return {};
    const QDate day =
        options.arguments.size() == 1 ? ParseEntryDate(options.arguments[0]) : QDate();
    if (!day.isValid() || options.cells == !options.pdfFile.isEmpty()) {
        std::fprintf(stderr, "usage: kvxctl %s\n", usage);
        return {};
    }
    return day;
}

template <typename Sheet>
int printSheet(const PrintOptions& options, const Sheet& sheet, const QString& fileName,
               const std::function<QList<SheetRow>(const Sheet&)>& rows,
               const std::function<void(NewWorkbook&, const Sheet&)>& fill) {
    if (options.cells) {
        writeText(sheetRowsText(rows(sheet)));
        return 0;
    }
    return renderNewWorkbookPdf(
               fileName, [&](NewWorkbook& book) { fill(book, sheet); }, options.pdfFile)
               ? 0
               : 1;
}

} // namespace

int printMealsCommand(const QStringList& args) {
    PrintOptions options;
    const QDate day = sheetDay(args, "print meals yyyy/mm/dd (--cells | --pdf FILE)", options);
    if (!day.isValid())
        return 2;
    const std::optional<KitchenSheet> sheet = loadKitchenSheet(day);
    if (!sheet)
        return 1;
    return printSheet<KitchenSheet>(options, *sheet, QStringLiteral("調理場連絡表.xlsx"),
                                    kitchenSheetRows, FillMealsBook);
}

int printArrivalsCommand(const QStringList& args) {
    PrintOptions options;
    const QDate day = sheetDay(args, "print arrivals yyyy/mm/dd (--cells | --pdf FILE)", options);
    if (!day.isValid())
        return 2;
    const std::optional<ArrivalsSheet> sheet = loadArrivalsSheet(day);
    if (!sheet)
        return 1;
    return printSheet<ArrivalsSheet>(options, *sheet, QStringLiteral("本日の到着・出発.xlsx"),
                                     arrivalsSheetRows, FillArrivalsBook);
}

} // namespace kvx::ctl
