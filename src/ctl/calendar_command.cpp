#include "ctl/calendar_command.h"

#include "ctl/ctl_session.h"
#include "ctl/text_output.h"
#include "schedule/calendar_layout.h"
#include "schedule/calendar_month.h"
#include "values/line_text.h"

#include <QRegularExpression>
#include <cstdio>

namespace kvx::ctl {

int calendarCommand(const QStringList& args) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})/(\\d{1,2})$"));
    const QRegularExpressionMatch match = shape.match(args.size() == 1 ? args[0] : QString());
    const std::optional<QDate> month =
        match.hasMatch() ? pickedMonth(match.captured(1), match.captured(2)) : std::nullopt;
    if (!month) {
        std::fprintf(stderr, "usage: kvxctl calendar yyyy/mm\n");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    for (const CalendarDay& day : loadCalendarMonth(*month).days) {
        QStringList fields{day.date.toString(QStringLiteral("yyyy/MM/dd")),
                           colourName(day.background)};
        for (const CalendarLine& stayLine : day.lines)
            fields << colourName(stayLine.colour) + u':' + stayLine.text;
        writeText(tabSeparatedLine(fields));
    }
    return 0;
}

} // namespace kvx::ctl
