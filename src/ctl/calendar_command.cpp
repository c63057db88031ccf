#include "ctl/calendar_command.h"

#include "ctl/ctl_session.h"
#include "ctl/text_output.h"
#include "keys/stay_key.h"
#include "schedule/calendar_layout.h"
#include "schedule/calendar_month.h"
#include "values/line_text.h"

#include <cstdio>

namespace kvx::ctl {

int calendarCommand(const QStringList& args) {
    const QDate month = args.size() == 1 ? ParseEntryMonth(args[0]) : QDate();
    if (!month.isValid()) {
        std::fprintf(stderr, "usage: kvxctl calendar yyyy/mm\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    for (const CalendarDay& day : loadCalendarMonth(month).days) {
        QStringList fields{day.date.toString(QStringLiteral("yyyy/MM/dd")),
                           colourName(day.background)};
        for (const CalendarLine& stayLine : day.lines)
            fields << colourName(stayLine.colour) + u':' + stayLine.text;
        writeText(tabSeparatedLine(fields));
    }
    return 0;
}

} // namespace kvx::ctl
