#include "ctl/print_command.h"

#include "ctl/bath_commands.h"
#include "ctl/ctl_session.h"
#include "ctl/refusal_commands.h"
#include "ctl/usage_line.h"

#include <cstdio>
#include <cstring>

namespace kvx::ctl {

namespace {

struct PrintSubcommand {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args);
};

const PrintSubcommand kSubcommands[] = {
    {"guests", "print guests (--cells | --pdf FILE)   the guest list", printGuestsCommand},
    {"statement",
     "print statement GUEST DATE N [--checkin yyyy/mm/dd] (--cells | --pdf FILE)\n"
     "                      the statement of receipt N of the guest's stay covering DATE",
     printStatementCommand},
    {"sales", "print sales FROM TO [--cells | --pdf FILE]   the sales summary, months yyyy/mm",
     printSalesCommand},
    {"daily", "print daily DATE [--cells | --pdf FILE]   the daily sales of a check-out date",
     printDailyCommand},
    {"cashup",
     "print cashup DATE [--cells | --pdf FILE]   the cash-up of the receipts issued and voided\n"
     "                      on DATE, per payment method",
     printCashUpCommand},
    {"postcards",
     "print postcards [GUEST...] [--cells | --pdf FILE]   no GUEST: every direct-mail guest",
     printPostcardsCommand},
    {"lodgingtax",
     "print lodgingtax yyyy/mm [--cells | --pdf FILE]   宿泊税 filing figures of the month",
     printLodgingTaxCommand},
    {"bathtax", "print bathtax yyyy/mm [--cells | --pdf FILE]   入湯税 filing figures of the month",
     printBathTaxCommand},
    {"register",
     "print register FROM TO (--cells | --pdf FILE | --csv FILE)\n"
     "                      the guest register of the stays arriving FROM to TO (yyyy/mm/dd)",
     printRegisterCommand},
    {"refusals",
     "print refusals FROM TO (--cells | --pdf FILE | --csv FILE)\n"
     "                      the record of refused guests (宿泊拒否の記録) of FROM to TO",
     printRefusalsCommand},
    {"bathlog",
     "print bathlog yyyy/mm (--cells | --pdf FILE)\n"
     "                      the baths' hygiene log (浴槽の衛生管理記録) of the month, per bath",
     printBathLogCommand},
    {"card",
     "print card GUEST DATE [--checkin yyyy/mm/dd] (--cells | --pdf FILE)\n"
     "                      the registration card of the guest's stay covering DATE",
     printCardCommand},
    {"cleaning",
     "print cleaning DATE (--cells | --pdf FILE)\n"
     "                      the housekeeping sheet (客室清掃表) of the day: every room with its\n"
     "                      status and the parties leaving and arriving",
     printCleaningCommand},
    {"meals",
     "print meals DATE (--cells | --pdf FILE)\n"
     "                      the kitchen's sheet (調理場連絡表) of the day: breakfasts, lunches "
     "and\n"
     "                      dinners per stay with allergies, and their totals",
     printMealsCommand},
    {"arrivals",
     "print arrivals DATE (--cells | --pdf FILE)\n"
     "                      本日の到着・出発: the parties arriving, leaving and staying on",
     printArrivalsCommand},
    {"stats",
     "print stats yyyy (--cells | --csv FILE | --pdf FILE)\n"
     "                      営業統計: occupancy, ADR, RevPAR and guests by month against the\n"
     "                      year before, with the definitions",
     printStatsCommand},
    {"survey",
     "print survey yyyy/mm (--cells | --csv FILE | --pdf FILE)\n"
     "                      the accommodation survey's figures of the month: guest-nights,\n"
     "                      guests, rooms used, by prefecture and country of residence",
     printSurveyCommand},
};

void printUsage() {
    std::fprintf(stderr, "usage:\n");
    for (const PrintSubcommand& sub : kSubcommands)
        std::fprintf(stderr, "  %s %s\n", usageProgram(), sub.usage);
}

} // namespace

int printCommand(const QStringList& args) {
    for (const PrintSubcommand& sub : kSubcommands) {
        if (!args.isEmpty() && args[0] == QLatin1String(sub.name)) {
            if (!openCtlSession())
                return 1;
            return sub.run(args.mid(1));
        }
    }
    printUsage();
    return 2;
}

} // namespace kvx::ctl
