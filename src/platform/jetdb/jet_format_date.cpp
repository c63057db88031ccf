// formatJetDate: VB's date and time Format patterns.
#include "jetdb/jet_format.h"
#include "jetdb/jet_format_pattern.h"

#include <vector>

namespace kvx::jetdb {

namespace {

enum class DateToken {
    Literal,
    Year4,
    Year2,
    DayOfYear,
    Quarter,
    Month,
    Month2,
    MonthName,
    Minute,
    Minute2,
    Day,
    Day2,
    WeekdayShort,
    WeekdayLong,
    WeekOfYear,
    Weekday,
    Hour,
    Hour2,
    Second,
    Second2,
    AmPm,
    EraName,
    EraInitial,
    EraLetter,
    EraYear,
    EraYear2,
};

// One parsed piece of a pattern. text keeps the letters as written, so amPm can echo the case the
// pattern used, as in "A/P" or "am/pm".
struct DatePart {
    DateToken token;
    QString text; // the literal, or the AM/PM marker as written
};

struct DateTokenName {
    const char16_t* name;
    DateToken token;
};

// Longest first where one name starts another.
constexpr DateTokenName kDateTokens[] = {
    {u"ampm", DateToken::AmPm},
    {u"am/pm", DateToken::AmPm},
    {u"a/p", DateToken::AmPm},
    {u"yyyy", DateToken::Year4},
    {u"yy", DateToken::Year2},
    {u"y", DateToken::DayOfYear},
    {u"q", DateToken::Quarter},
    {u"mmmm", DateToken::MonthName},
    {u"mmm", DateToken::MonthName},
    {u"mm", DateToken::Month2},
    {u"m", DateToken::Month},
    {u"dddd", DateToken::WeekdayLong},
    {u"ddd", DateToken::WeekdayShort},
    {u"dd", DateToken::Day2},
    {u"d", DateToken::Day},
    {u"aaaa", DateToken::WeekdayLong},
    {u"aaa", DateToken::WeekdayShort},
    {u"ww", DateToken::WeekOfYear},
    {u"w", DateToken::Weekday},
    {u"hh24", DateToken::Hour2},
    {u"hh", DateToken::Hour2},
    {u"h", DateToken::Hour},
    {u"nn", DateToken::Minute2},
    {u"n", DateToken::Minute},
    {u"ss", DateToken::Second2},
    {u"s", DateToken::Second},
    {u"ggg", DateToken::EraName},
    {u"gg", DateToken::EraInitial},
    {u"g", DateToken::EraLetter},
    {u"ee", DateToken::EraYear2},
    {u"e", DateToken::EraYear},
};

std::vector<DatePart> parseDatePattern(QStringView pattern) {
    std::vector<DatePart> parts;
    qsizetype i = 0;
    while (i < pattern.size()) {
        QString literal;
        const qsizetype afterLiteral = formatLiteralAt(pattern, i, literal);
        if (afterLiteral != i) {
            parts.push_back({DateToken::Literal, literal});
            i = afterLiteral;
            continue;
        }
        const QStringView rest = pattern.mid(i);
        bool matched = false;
        // The table is tried in order and the first case-insensitive prefix wins. That is why
        // "yyyy" must come before "yy", and "mmmm" before "m". "hh24" is consumed whole as Hour2,
        // and a lone "e" anywhere outside a literal becomes an era year.
        for (const auto& entry : kDateTokens) {
            const QStringView name(entry.name);
            if (rest.startsWith(name, Qt::CaseInsensitive)) {
                parts.push_back({entry.token, rest.left(name.size()).toString()});
                i += name.size();
                matched = true;
                break;
            }
        }
        // Any character that no name starts with, such as ':' or '-', is copied as a one-character
        // literal.
        if (!matched)
            parts.push_back({DateToken::Literal, pattern.mid(i++, 1).toString()});
    }
    // "m" means minutes right after an hour or right before a second.
    auto neighbour = [&](size_t k, int step) -> DateToken {
        // Walks from k in the direction of step past literals and returns the first real token, or
        // Literal when it runs off either end. In "h:mm", the colon is skipped and mm sees Hour
        // before it.
        for (auto j = qsizetype(k) + step; j >= 0 && j < qsizetype(parts.size()); j += step) {
            if (parts[size_t(j)].token != DateToken::Literal)
                return parts[size_t(j)].token;
        }
        return DateToken::Literal;
    };
    for (size_t k = 0; k < parts.size(); ++k) {
        DatePart& part = parts[k];
        if (part.token != DateToken::Month && part.token != DateToken::Month2)
            continue;
        const DateToken before = neighbour(k, -1);
        const DateToken after = neighbour(k, 1);
        // "hh:mm:ss" turns mm into Minute2 because of the hour before it, and "mm:ss" does the
        // same because of the second after it. "yyyy/mm/dd" keeps Month2, since its neighbours are
        // Year4 and Day2.
        if (before == DateToken::Hour || before == DateToken::Hour2 || after == DateToken::Second ||
            after == DateToken::Second2)
            part.token = part.token == DateToken::Month ? DateToken::Minute : DateToken::Minute2;
    }
    return parts;
}

// Pads to at least two digits but never cuts: 7 gives 07 and 123 stays 123.
QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// One era of the table: the first day it applies from, its full name, its one-character initial
// and its Latin letter.
struct Era {
    QDate start;
    const char16_t* name;
    const char16_t* initial;
    char16_t letter;
};

constexpr int kEraCount = 5;
const Era* eraOf(QDate date) {
    static const Era kEras[kEraCount] = {
        {QDate(2019, 5, 1), u"令和", u"令", u'R'},   {QDate(1989, 1, 8), u"平成", u"平", u'H'},
        {QDate(1926, 12, 25), u"昭和", u"昭", u'S'}, {QDate(1912, 7, 30), u"大正", u"大", u'T'},
        {QDate(1868, 1, 25), u"明治", u"明", u'M'},
    };
    // kEras is ordered newest first, so the first era whose start is on or before the date is the
    // one the date falls in. A date before the earliest start gets nullptr, and the era tokens
    // then write nothing.
    for (const Era& era : kEras) {
        if (date >= era.start)
            return &era;
    }
    return nullptr;
}

// "ampm" in any case gives the built-in morning or afternoon word. Any other marker is split at
// its slash, so "AM/PM" gives PM in the afternoon and "a/p" gives a in the morning, keeping the
// written case.
QString amPm(const QString& written, bool afternoon) {
    if (written.compare(u"ampm", Qt::CaseInsensitive) == 0)
        return afternoon ? QStringLiteral("午後") : QStringLiteral("午前");
    const qsizetype slash = written.indexOf(u'/');
    return afternoon ? written.mid(slash + 1) : written.left(slash);
}

QString datePartText(const DatePart& part, const QDateTime& value, bool twelveHour) {
    static const char16_t* const kWeekdays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    const QDate d = value.date();
    const QTime t = value.time();
    const int weekday = d.dayOfWeek() % 7; // 0 = Sunday
    int hour = t.hour();
    // With an AM/PM token the hour runs from 1 to 12: 0 becomes 12, 13 becomes 1, and 12 stays 12.
    if (twelveHour) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    const Era* era = eraOf(d);
    // Years count from 1 within an era: 2020 in an era that started in 2019 gives 2. With no era,
    // the plain year is used.
    const int eraYear = era ? d.year() - era->start.year() + 1 : d.year();
    switch (part.token) {
    case DateToken::Literal:
        return part.text;
    case DateToken::Year4:
        return QString::number(d.year()).rightJustified(4, u'0');
    case DateToken::Year2:
        return twoDigits(d.year() % 100);
    case DateToken::DayOfYear:
        return QString::number(d.dayOfYear());
    case DateToken::Quarter:
        // Months 1 to 3 give 1, and months 10 to 12 give 4.
        return QString::number((d.month() - 1) / 3 + 1);
    case DateToken::Month:
        return QString::number(d.month());
    case DateToken::Month2:
        return twoDigits(d.month());
    case DateToken::MonthName:
        // Both mmm and mmmm write the month number followed by the month sign.
        return QString::number(d.month()) + u'月';
    case DateToken::Day:
        return QString::number(d.day());
    case DateToken::Day2:
        return twoDigits(d.day());
    case DateToken::WeekdayShort:
        return QString::fromUtf16(kWeekdays[weekday]);
    case DateToken::WeekdayLong:
        return QString::fromUtf16(kWeekdays[weekday]) + QStringLiteral("曜日");
    case DateToken::WeekOfYear: {
        // Weeks start on Sunday, and week 1 holds 1 January. If 1 January is a Tuesday
        // (firstWeekday 2), 5 January gives (4 + 2) / 7 + 1 = 1, and 6 January, the next Sunday,
        // gives (5 + 2) / 7 + 1 = 2.
        const int firstWeekday = QDate(d.year(), 1, 1).dayOfWeek() % 7;
        return QString::number((d.dayOfYear() - 1 + firstWeekday) / 7 + 1);
    }
    case DateToken::Weekday:
        // Counts from 1 on Sunday to 7 on Saturday.
        return QString::number(weekday + 1);
    case DateToken::Hour:
        return QString::number(hour);
    case DateToken::Hour2:
        return twoDigits(hour);
    case DateToken::Minute:
        return QString::number(t.minute());
    case DateToken::Minute2:
        return twoDigits(t.minute());
    case DateToken::Second:
        return QString::number(t.second());
    case DateToken::Second2:
        return twoDigits(t.second());
    case DateToken::AmPm:
        // Uses the 24-hour hour, so 12:00 and later is afternoon, regardless of twelveHour.
        return amPm(part.text, t.hour() >= 12);
    case DateToken::EraName:
        return era ? QString::fromUtf16(era->name) : QString();
    case DateToken::EraInitial:
        return era ? QString::fromUtf16(era->initial) : QString();
    case DateToken::EraLetter:
        return era ? QString(QChar(era->letter)) : QString();
    case DateToken::EraYear:
        return QString::number(eraYear);
    case DateToken::EraYear2:
        return twoDigits(eraYear);
    }
    return QString();
}

} // namespace

// Parses once, then scans the whole pattern for AM/PM. An AM/PM anywhere, even after the hour,
// therefore switches every h and hh to 12-hour form.
QString formatJetDate(const QDateTime& value, QStringView pattern) {
    const std::vector<DatePart> parts = parseDatePattern(pattern);
    bool twelveHour = false;
    for (const DatePart& part : parts)
        twelveHour = twelveHour || part.token == DateToken::AmPm;
    QString out;
    for (const DatePart& part : parts)
        out += datePartText(part, value, twelveHour);
    return out;
}

} // namespace kvx::jetdb
