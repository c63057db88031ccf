#include "ctl/holidays_command.h"

#include "masters/national_holidays.h"

#include <cstdio>

namespace kvx::ctl {

int holidaysCommand(const QStringList& args) {
    bool isNumber = false;
    const int fiscalYear = args.size() == 1 ? args[0].toInt(&isNumber) : 0;
    if (!isNumber) {
        std::fprintf(stderr,
                     "usage: kvxctl holidays N (N: the fiscal year, April N to March N+1)\n");
        return 2;
    }
    const std::optional<QList<NationalHoliday>> days = NationalHolidaysOfFiscalYear(fiscalYear);
    if (!days) {
        std::fprintf(stderr,
                     "kvxctl holidays: 祝日を求められるのは %d 年度から %d 年度までです。\n",
                     kFirstHolidayYear, kLastHolidayYear - 1);
        return 2;
    }
    for (const NationalHoliday& day : *days) {
        const QString line =
            day.date.toString(QStringLiteral("yyyy/MM/dd")) + u'\t' + day.name + u'\n';
        std::fputs(line.toUtf8().constData(), stdout);
    }
    return 0;
}

} // namespace kvx::ctl
