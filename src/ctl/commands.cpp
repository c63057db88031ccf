#include "ctl/commands.h"

#include "ctl/backup_commands.h"
#include "ctl/calendar_command.h"
#include "ctl/ctl_session.h"
#include "ctl/database_commands.h"
#include "ctl/holidays_command.h"
#include "ctl/print_command.h"
#include "ctl/purge_register_command.h"
#include "ctl/receipt_commands.h"
#include "ctl/receipts_command.h"
#include "ctl/sql_console.h"
#include "ctl/stay_command.h"
#include "ctl/stays_command.h"

#include <QTextStream>
#include <cstdio>

namespace kvx::ctl {

namespace {

int sqlCommand(const QStringList& args) {
    if (!args.isEmpty()) {
        std::fprintf(stderr,
                     "kvxctl sql takes no arguments; it reads statements from standard input.\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    QTextStream in(stdin);
    QTextStream out(stdout);
    return runSqlConsole(in, out);
}

} // namespace

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        {"sql", "sql                     run statements from standard input, one per line",
         sqlCommand},
        {"init",
         "init [--force] [--demo] [--postal DIR] [--server]\n"
         "                          create kvx.mde with the starting master data\n"
         "                          (--server: on the empty server database of MIRALDOS.INI)",
         initCommand},
        {"demo",
         "demo --guests N --stays M --lines-per-stay K [--force] [--postal DIR]\n"
         "                          create kvx.mde filled with generated data",
         demoCommand},
        {"migrate",
         "migrate --to-server     copy kvx.mde into the empty server database of MIRALDOS.INI",
         migrateCommand},
        {"import-postal",
         "import-postal [--force] DIR\n"
         "                          replace the postal dictionary from DIR (--force: even\n"
         "                          when it would lose many codes)",
         importPostalCommand},
        {"holidays", "holidays N              print the national holidays of fiscal year N",
         holidaysCommand},
        {"calendar",
         "calendar yyyy/mm        print the reservation calendar's month, one line per day",
         calendarCommand},
        {"stays",
         "stays yyyy/mm/dd [--all] print the stay list of the date (--all: settled stays too)",
         staysCommand},
        {"stay",
         "stay GUEST yyyy/mm/dd [--checkin yyyy/mm/dd]\n"
         "                        print the stay window's header, lines and receipt totals",
         stayCommand},
        {"receipts",
         "receipts [--from yyyy/mm/dd] [--to yyyy/mm/dd] [--min N] [--max N] [--name TEXT]\n"
         "         [--csv] | --verify   list the register of issued receipts, or check their PDFs",
         receiptsCommand},
        {"issue",
         "issue GUEST DATE N [--checkin yyyy/mm/dd] [--pay METHOD[:AMOUNT][,METHOD:AMOUNT]]\n"
         "                          issue receipt N of the stay as F8 does (archived, not\n"
         "                          printed) and print its serial",
         issueCommand},
        {"reopen",
         "reopen GUEST DATE [--checkin yyyy/mm/dd]\n"
         "                          reopen the stay's receipted lines as F7 does and print the\n"
         "                          serials voided",
         reopenCommand},
        {"backup", "backup                  back up and compact kvx.mde as kvx does at close",
         backupCommand},
        {"restore", "restore FILE            put the backup copy FILE in place of kvx.mde",
         restoreCommand},
        {"print",
         "print guests | sales FROM TO | daily DATE | cashup DATE | postcards [GUEST...]\n"
         "      | lodgingtax yyyy/mm | bathtax yyyy/mm\n"
         "      [--cells | --pdf FILE]  a printout's cells, its PDF, or (reports) the printer\n"
         "print register FROM TO (--cells | --pdf FILE | --csv FILE)   the guest register\n"
         "print card GUEST DATE [--checkin yyyy/mm/dd] (--cells | --pdf FILE)   a stay's card",
         printCommand},
        {"purge-register",
         "purge-register --before yyyy/mm/dd\n"
         "                          drop the guest register of stays checked out before the\n"
         "                          date, more than three years ago",
         purgeRegisterCommand},
    };
    return list;
}

} // namespace kvx::ctl
