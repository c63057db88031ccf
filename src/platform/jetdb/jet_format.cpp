#include "jetdb/jet_format.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace kvx::jetdb {

namespace {

// Splits off a literal at pattern[i] ("..." or \x); returns the index after it, or i.
qsizetype literalAt(QStringView pattern, qsizetype i, QString& literal) {
    if (pattern[i] == u'"') {
        qsizetype close = pattern.indexOf(u'"', i + 1);
        if (close < 0)
            close = pattern.size();
        literal = pattern.mid(i + 1, close - i - 1).toString();
        return std::min(close + 1, pattern.size());
    }
    if (pattern[i] == u'\\' && i + 1 < pattern.size()) {
        literal = pattern.mid(i + 1, 1).toString();
        return i + 2;
    }
    return i;
}

// ---- dates ----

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
        const qsizetype afterLiteral = literalAt(pattern, i, literal);
        if (afterLiteral != i) {
            parts.push_back({DateToken::Literal, literal});
            i = afterLiteral;
            continue;
        }
        const QStringView rest = pattern.mid(i);
        bool matched = false;
        for (const auto& entry : kDateTokens) {
            const QStringView name(entry.name);
            if (rest.startsWith(name, Qt::CaseInsensitive)) {
                parts.push_back({entry.token, rest.left(name.size()).toString()});
                i += name.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            parts.push_back({DateToken::Literal, pattern.mid(i++, 1).toString()});
    }
    // "m" means minutes right after an hour or right before a second.
    auto neighbour = [&](size_t k, int step) -> DateToken {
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
        if (before == DateToken::Hour || before == DateToken::Hour2 || after == DateToken::Second ||
            after == DateToken::Second2)
            part.token = part.token == DateToken::Month ? DateToken::Minute : DateToken::Minute2;
    }
    return parts;
}

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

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
    for (const Era& era : kEras) {
        if (date >= era.start)
            return &era;
    }
    return nullptr;
}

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
    if (twelveHour) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    const Era* era = eraOf(d);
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
        return QString::number((d.month() - 1) / 3 + 1);
    case DateToken::Month:
        return QString::number(d.month());
    case DateToken::Month2:
        return twoDigits(d.month());
    case DateToken::MonthName:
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
        const int firstWeekday = QDate(d.year(), 1, 1).dayOfWeek() % 7;
        return QString::number((d.dayOfYear() - 1 + firstWeekday) / 7 + 1);
    }
    case DateToken::Weekday:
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

// ---- numbers ----

QStringList splitSections(QStringView pattern) {
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < pattern.size();) {
        QString literal;
        const qsizetype afterLiteral = literalAt(pattern, i, literal);
        if (afterLiteral != i) {
            current += pattern.mid(i, afterLiteral - i);
            i = afterLiteral;
        } else if (pattern[i] == u';') {
            sections << current;
            current.clear();
            ++i;
        } else {
            current += pattern[i++];
        }
    }
    sections << current;
    return sections;
}

// The value's decimal digits rounded half away from zero to `decimals` places, taken from
// its 15 significant digits (as VB does, so 1.005 rounds to 1.01). intDigits has no
// leading zeros ("" for zero); fracDigits has exactly `decimals` digits.
void decimalDigits(double x, int decimals, QString& intDigits, QString& fracDigits) {
    intDigits.clear();
    fracDigits.clear();
    if (x > 0 && std::isfinite(x)) {
        const QString e = QString::number(x, 'e', 14); // d.dddddddddddddde±XX
        const QString digits = e.left(1) + e.mid(2, 14);
        const int pointPos = e.mid(e.indexOf(u'e') + 1).toInt() + 1;
        if (pointPos <= 0) {
            fracDigits = QString(-pointPos, u'0') + digits;
        } else if (pointPos >= digits.size()) {
            intDigits = digits + QString(pointPos - digits.size(), u'0');
        } else {
            intDigits = digits.left(pointPos);
            fracDigits = digits.mid(pointPos);
        }
    }
    if (fracDigits.size() > decimals) {
        const bool up = fracDigits[decimals] >= u'5';
        fracDigits.truncate(decimals);
        if (up) {
            QString all = intDigits + fracDigits;
            qsizetype i = all.size() - 1;
            for (; i >= 0 && all[i] == u'9'; --i)
                all[i] = u'0';
            if (i >= 0)
                all[i] = QChar(all[i].unicode() + 1);
            else
                all.prepend(u'1');
            intDigits = all.left(all.size() - decimals);
            fracDigits = all.right(decimals);
        }
    }
    fracDigits = fracDigits.leftJustified(decimals, u'0');
    qsizetype zeros = 0;
    while (zeros < intDigits.size() && intDigits[zeros] == u'0')
        ++zeros;
    intDigits.remove(0, zeros);
}

QString grouped(const QString& digits) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

enum class NumItem { Zero, Hash, Point, Comma, Percent, Literal };

struct NumPart {
    NumItem item;
    QString text;
};

QString formatSection(double x, QStringView section, bool negative) {
    std::vector<NumPart> parts;
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size();) {
        QString literal;
        const qsizetype afterLiteral = literalAt(section, i, literal);
        if (afterLiteral != i) {
            parts.push_back({NumItem::Literal, literal});
            i = afterLiteral;
            continue;
        }
        const QChar c = section[i++];
        if (c == u'0' || c == u'#')
            parts.push_back({c == u'0' ? NumItem::Zero : NumItem::Hash, {}});
        else if (c == u'.' && !seenPoint) {
            parts.push_back({NumItem::Point, {}});
            seenPoint = true;
        } else if (c == u',' && !seenPoint)
            parts.push_back({NumItem::Comma, {}});
        else if (c == u'%')
            parts.push_back({NumItem::Percent, {}});
        else
            parts.push_back({NumItem::Literal, QString(c)});
    }
    auto isPlaceholder = [&](size_t k) {
        return parts[k].item == NumItem::Zero || parts[k].item == NumItem::Hash;
    };
    size_t point = parts.size();
    for (size_t k = 0; k < parts.size(); ++k) {
        if (parts[k].item == NumItem::Point)
            point = k;
    }
    // Commas between integer placeholders group thousands; trailing ones scale by 1000.
    bool grouping = false;
    int scale = 0;
    for (size_t k = 0; k < point; ++k) {
        if (parts[k].item != NumItem::Comma)
            continue;
        bool before = false, after = false;
        for (size_t j = 0; j < k; ++j)
            before = before || isPlaceholder(j);
        for (size_t j = k + 1; j < point; ++j)
            after = after || isPlaceholder(j);
        if (before && after) {
            grouping = true;
            parts[k].item = NumItem::Literal; // placed by the grouping itself, not here
            parts[k].text.clear();
        } else if (before) {
            ++scale;
            parts[k].item = NumItem::Literal;
            parts[k].text.clear();
        } else {
            parts[k].item = NumItem::Literal;
            parts[k].text = QStringLiteral(",");
        }
    }
    int intPlaceholders = 0, minDigits = 0, fracPlaceholders = 0;
    bool zeroSeen = false;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (!isPlaceholder(k))
            continue;
        if (k > point) {
            ++fracPlaceholders;
            continue;
        }
        ++intPlaceholders;
        zeroSeen = zeroSeen || parts[k].item == NumItem::Zero;
        if (zeroSeen)
            ++minDigits;
    }
    for (const NumPart& part : parts) {
        if (part.item == NumItem::Percent)
            x *= 100;
    }
    x /= std::pow(1000.0, scale);

    QString intDigits, fracDigits;
    decimalDigits(x, fracPlaceholders, intDigits, fracDigits);
    const bool allZero = intDigits.isEmpty() && fracDigits.count(u'0') == fracDigits.size();
    QString digits = intDigits.rightJustified(minDigits, u'0');
    if (grouping)
        digits = grouped(digits);

    QString out = negative && !allZero ? QStringLiteral("-") : QString();
    int placeholderIndex = 0;
    int fracIndex = 0;
    const qsizetype spare =
        grouping ? 0 : digits.size() - intPlaceholders; // digits beyond the placeholders
    for (size_t k = 0; k < parts.size(); ++k) {
        const NumPart& part = parts[k];
        if (k < point && isPlaceholder(k)) {
            if (grouping) {
                if (placeholderIndex == 0)
                    out += digits;
            } else {
                if (placeholderIndex == 0 && spare > 0)
                    out += digits.left(spare);
                const qsizetype at = spare + placeholderIndex;
                if (at >= 0 && at < digits.size())
                    out += digits[at];
            }
            ++placeholderIndex;
        } else if (k > point && isPlaceholder(k)) {
            const QChar d = fracDigits[fracIndex];
            const bool trailingZeros =
                fracDigits.mid(fracIndex).count(u'0') == fracDigits.size() - fracIndex;
            if (part.item == NumItem::Zero || !trailingZeros)
                out += d;
            ++fracIndex;
        } else if (part.item == NumItem::Point) {
            if (intPlaceholders == 0)
                out += digits;
            out += u'.';
        } else if (part.item == NumItem::Percent) {
            out += u'%';
        } else {
            out += part.text;
        }
    }
    return out;
}

} // namespace

PatternKind patternKind(QStringView pattern) {
    bool placeholders = false;
    bool dateLetters = false;
    for (qsizetype i = 0; i < pattern.size();) {
        QString literal;
        const qsizetype afterLiteral = literalAt(pattern, i, literal);
        if (afterLiteral != i) {
            i = afterLiteral;
            continue;
        }
        const char16_t c = pattern[i++].toLower().unicode();
        placeholders = placeholders || c == u'0' || c == u'#';
        dateLetters = dateLetters || c == u'y' || c == u'm' || c == u'd' || c == u'h' ||
                      c == u'n' || c == u's' || c == u'w' || c == u'q' || c == u'g';
    }
    if (placeholders != dateLetters)
        return placeholders ? PatternKind::Number : PatternKind::Date;
    return PatternKind::Either;
}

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

QString formatJetNumber(double value, QStringView pattern) {
    const QStringList sections = splitSections(pattern);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(-value, sections[1], false);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(0, sections[2], false);
    return formatSection(std::fabs(value), sections[0], value < 0);
}

} // namespace kvx::jetdb
