#include "schedule/calendar_month.h"

#include "schedule/calendar_layout.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <algorithm>
#include <tuple>

namespace kvx {

namespace {

QString dateLiteral(QDate date) {
    return u'#' + date.toString(QStringLiteral("yyyy/MM/dd")) + u'#';
}

QDate dateField(const RecordSet& records, QStringView name) {
    return NullToDefault(records.field(name)).toDate().date();
}

int longField(const RecordSet& records, QStringView name) {
    return int(NullToDefault(records.field(name)).toInt64());
}

quint32 dayColour(QDate date, const QSet<QDate>& holidays) {
    const int weekday = date.dayOfWeek();
    if (weekday == Qt::Sunday || holidays.contains(date))
        return kHolidayColour;
    return weekday == Qt::Saturday ? kSaturdayColour : kWeekdayColour;
}

QSet<QDate> loadHolidays(QDate first, QDate last) {
    QSet<QDate> days;
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT HOLDATE FROM T_KVX_HOLIDAY WHERE HOLDATE >= ") +
                    dateLiteral(first) + QStringLiteral(" AND HOLDATE <= ") + dateLiteral(last));
    if (!records)
        return days;
    for (; !records->eof(); records->moveNext())
        days.insert(dateField(*records, u"HOLDATE"));
    closeRecords(records);
    return days;
}

// Every stay with a night in the month, also one that begins before it and ends after it,
// in check-in order. The two ranges keep the query on the date indexes however many years
// of stays the inn has; the rows are put in order here, as an ORDER BY would walk the whole
// check-in index instead.
QList<CalendarStay> loadStays(QDate first, QDate last) {
    QList<CalendarStay> stays;
    std::unique_ptr<RecordSet> records = openRecords(
        QStringLiteral("SELECT T_KVX_RIYOU.ID, T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.CKODATE, "
                       "T_KVX_RIYOU.HAKUSU, T_KVX_RIYOU.NINZU1, T_KVX_RIYOU.NINZU2, "
                       "T_KVX_RIYOU.SOGEI, T_KVX_USER.NAME1, T_KVX_USER.NAME2, T_KVX_ROOM.ROOMNAME "
                       "FROM (T_KVX_RIYOU INNER JOIN T_KVX_USER ON T_KVX_RIYOU.ID = T_KVX_USER.ID) "
                       "LEFT JOIN T_KVX_ROOM ON T_KVX_RIYOU.ROOM = T_KVX_ROOM.ID "
                       "WHERE (T_KVX_RIYOU.CKIDATE >= ") +
        dateLiteral(first) + QStringLiteral(" AND T_KVX_RIYOU.CKIDATE <= ") + dateLiteral(last) +
        QStringLiteral(" AND T_KVX_RIYOU.CKODATE >= ") + dateLiteral(first) +
        QStringLiteral(") OR (T_KVX_RIYOU.CKODATE >= ") + dateLiteral(first) +
        QStringLiteral(" AND T_KVX_RIYOU.CKIDATE < ") + dateLiteral(first) + u')');
    if (!records)
        return stays;
    for (; !records->eof(); records->moveNext()) {
        stays.append({dateField(*records, u"CKIDATE"), dateField(*records, u"CKODATE"),
                      longField(*records, u"HAKUSU"),
                      fieldText(*records, u"NAME1") + fieldText(*records, u"NAME2"),
                      longField(*records, u"NINZU1"), longField(*records, u"NINZU2"),
                      fieldText(*records, u"ROOMNAME"), longField(*records, u"SOGEI") == 1,
                      fieldText(*records, u"ID")});
    }
    closeRecords(records);
    std::sort(stays.begin(), stays.end(), [](const CalendarStay& a, const CalendarStay& b) {
        return std::tie(a.checkIn, a.guestId, a.checkOut) <
               std::tie(b.checkIn, b.guestId, b.checkOut);
    });
    return stays;
}

} // namespace

QString calendarLineText(const CalendarStay& stay) {
    QString text = stay.nights == 0 ? QStringLiteral("(昼)") : QStringLiteral("(泊)");
    text += u' ' + stay.guestName + QStringLiteral(" (") + QString::number(stay.adults) + u'/' +
            QString::number(stay.children) + u')';
    if (!stay.roomName.isEmpty())
        text += u'[' + stay.roomName + u']';
    return text;
}

CalendarMonth buildCalendarMonth(QDate anyDay, const QSet<QDate>& holidays,
                                 const QList<CalendarStay>& stays) {
    CalendarMonth month;
    month.first = QDate(anyDay.year(), anyDay.month(), 1);
    const int dayCount = month.first.daysInMonth();
    QList<QList<CalendarLine>> linesOfDay(dayCount);
    for (const CalendarStay& stay : stays) {
        const CalendarLine line{calendarLineText(stay), stay.pickUp ? kPickUpColour : kStayColour};
        // From the check-in, every day before the check-out; at least the check-in day.
        const QDate from = std::max(stay.checkIn, month.first);
        for (QDate day = from; day == stay.checkIn || day < stay.checkOut; day = day.addDays(1)) {
            if (day.month() != month.first.month() || day.year() != month.first.year())
                break;
            linesOfDay[day.day() - 1].append(line);
        }
    }
    for (int n = 1; n <= dayCount; ++n) {
        const QDate date = month.first.addDays(n - 1);
        QList<CalendarLine> lines = linesOfDay[n - 1];
        const int stays = int(lines.size());
        if (lines.size() > kEntryRows) {
            const qsizetype hidden = lines.size() - (kEntryRows - 1);
            lines.resize(kEntryRows - 1);
            lines.append({u'他' + QString::number(hidden) + u'件', kStayColour});
        }
        month.days.append(
            {date, columnOfDate(date), bandOfDate(date), dayColour(date, holidays), lines, stays});
    }
    return month;
}

CalendarMonth loadCalendarMonth(QDate anyDay) {
    const QDate first(anyDay.year(), anyDay.month(), 1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    return buildCalendarMonth(anyDay, loadHolidays(first, last), loadStays(first, last));
}

} // namespace kvx
