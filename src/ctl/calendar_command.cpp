#include "ctl/calendar_command.h"

#include "ctl/ctl_session.h"
#include "schedule/calendar_layout.h"
#include "schedule/calendar_month.h"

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
        QString line =
            day.date.toString(QStringLiteral("yyyy/MM/dd")) + u'\t' + colourName(day.background);
        for (const CalendarLine& stayLine : day.lines)
            line += u'\t' + colourName(stayLine.colour) + u':' + stayLine.text;
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
    }
    return 0;
}

} // namespace kvx::ctl
