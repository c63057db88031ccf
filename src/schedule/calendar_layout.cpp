#include "schedule/calendar_layout.h"

namespace kvx {

int dayRowOfBand(int band) {
    return 3 + kBandRows * (band - 1);
}

int bandOfRow(int row) {
    for (int band = 1; band <= kCalendarBands; ++band) {
        const int dayRow = dayRowOfBand(band);
        if (row >= dayRow && row <= dayRow + kEntryRows)
            return band;
    }
    return 0;
}

int bandOfEntryRow(int row) {
    for (int band = 1; band <= kCalendarBands; ++band) {
        const int dayRow = dayRowOfBand(band);
        if (row > dayRow && row <= dayRow + kEntryRows)
            return band;
    }
    return 0;
}

namespace {

// Sunday 1 … Saturday 7.
int weekdayOf(QDate date) {
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

int columnOfDate(QDate date) {
    return weekdayOf(date) + 1;
}

int bandOfDate(QDate date) {
    const int firstWeekday = weekdayOf(QDate(date.year(), date.month(), 1));
    const int cells = date.day() + firstWeekday - 1;
    return cells / 7 + (cells % 7 != 0 ? 1 : 0);
}

int bandsOfMonth(QDate date) {
    return bandOfDate(QDate(date.year(), date.month(), date.daysInMonth()));
}

QString fullWidthDay(int day) {
    QString text = QString::number(day);
    for (QChar& c : text)
        c = QChar(c.unicode() - u'0' + u'０');
    return text;
}

int dayFromFullWidth(const QString& text) {
    if (text.isEmpty())
        return 0;
    int day = 0;
    for (QChar c : text) {
        if (c < u'０' || c > u'９')
            return 0;
        day = day * 10 + (c.unicode() - u'０');
    }
    return day;
}

QString monthTitle(QDate date) {
    return date.toString(QStringLiteral("yyyy年MM月"));
}

std::optional<QDate> pickedMonth(const QString& year, const QString& month) {
    bool yearOk = false;
    bool monthOk = false;
    const int y = year.trimmed().toInt(&yearOk);
    const int m = month.trimmed().toInt(&monthOk);
    const QDate first(y, m, 1);
    if (!yearOk || !monthOk || y < 100 || !first.isValid())
        return std::nullopt;
    return first;
}

} // namespace kvx
