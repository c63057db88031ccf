#include "jetdb/jet_value_text.h"

#include "values/jet_date.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace kvx::jetdb {

namespace {

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int digitAt(QStringView s, qsizetype i) {
    return s[i].unicode() - u'0';
}

bool isValBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Whole doubles within the exact integer range become integers.
JetNumber normalised(double d) {
    constexpr double kExact = 9007199254740992.0; // 2^53
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= kExact)
        return qint64(d);
    return d;
}

// "[-]digits[.digits][e[-]digits]" in ASCII, then strtod.
JetNumber fromDecimalText(const std::string& text, bool plainInteger) {
    if (plainInteger && text.size() <= 18)
        return qint64(std::strtoll(text.c_str(), nullptr, 10));
    return normalised(std::strtod(text.c_str(), nullptr));
}

int radixDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 99;
}

// VB's &H (hex) and &O (octal) numbers: 16-bit when they fit, else 32-bit, signed.
JetNumber valRadix(QStringView s, qsizetype i, int base) {
    quint64 value = 0;
    for (int digits = 0; i < s.size(); ++i) {
        if (isValBlank(s[i]))
            continue;
        const int d = radixDigit(s[i]);
        if (d >= base)
            break;
        value = value * quint64(base) + quint64(d);
        if (++digits > 16)
            return double(value);
    }
    if (value <= 0xffffU)
        return qint64(qint16(quint16(value)));
    if (value <= 0xffffffffU)
        return qint64(qint32(quint32(value)));
    return qint64(value);
}

// Two digits at s[i], s[i+1].
int twoDigits(QStringView s, qsizetype i) {
    return digitAt(s, i) * 10 + digitAt(s, i + 1);
}

std::optional<QDateTime> storedForm(QStringView s) {
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    static constexpr char kShape[] = "dddd/dd/dd dd:dd:dd";
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (kShape[i] == 'd' ? !isDigit(s[i]) : s[i].unicode() != char16_t(kShape[i]))
            return std::nullopt;
    }
    const QDate date(twoDigits(s, 0) * 100 + twoDigits(s, 2), twoDigits(s, 5), twoDigits(s, 8));
    const QTime time =
        s.size() == 19 ? QTime(twoDigits(s, 11), twoDigits(s, 14), twoDigits(s, 17)) : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return makeDateTime(date, time);
}

const QDate kDayZero(1899, 12, 30);

} // namespace

double toDouble(const JetNumber& n) {
    return std::holds_alternative<qint64>(n) ? double(std::get<qint64>(n)) : std::get<double>(n);
}

JetNumber vbVal(QStringView s) {
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && isValBlank(s[i]))
            ++i;
    };
    skipBlanks();
    if (i + 1 < s.size() && s[i] == u'&') {
        const QChar radix = s[i + 1].toUpper();
        if (radix == u'H')
            return valRadix(s, i + 2, 16);
        if (radix == u'O')
            return valRadix(s, i + 2, 8);
        return qint64(0);
    }
    std::string text;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        if (s[i] == u'-')
            text += '-';
        ++i;
    }
    bool anyDigit = false;
    bool plainInteger = true;
    auto readDigits = [&] {
        for (skipBlanks(); i < s.size() && isDigit(s[i]); ++i, skipBlanks()) {
            text += char(s[i].unicode());
            anyDigit = true;
        }
    };
    readDigits();
    if (i < s.size() && s[i] == u'.') {
        ++i;
        text += '.';
        plainInteger = false;
        readDigits();
    }
    if (!anyDigit)
        return qint64(0);
    skipBlanks();
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        while (j < s.size() && isValBlank(s[j]))
            ++j;
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+'))
            exponent += char(s[j++].unicode());
        bool expDigits = false;
        for (; j < s.size() && (isDigit(s[j]) || isValBlank(s[j])); ++j) {
            if (isDigit(s[j])) {
                exponent += char(s[j].unicode());
                expDigits = true;
            }
        }
        if (expDigits) {
            text += exponent;
            plainInteger = false;
        }
    }
    return plainInteger ? fromDecimalText(text, true)
                        : normalised(std::strtod(text.c_str(), nullptr));
}

std::optional<JetNumber> numberInText(QStringView s) {
    s = s.trimmed();
    std::string text;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        text += char(s[i++].unicode());
    qsizetype digits = 0;
    bool plainInteger = true;
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits)
        text += char(s[i].unicode());
    if (i < s.size() && s[i] == u'.') {
        text += '.';
        plainInteger = false;
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++digits)
            text += char(s[i].unicode());
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        text += 'e';
        plainInteger = false;
        ++i;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
            text += char(s[i++].unicode());
        if (i >= s.size() || !isDigit(s[i]))
            return std::nullopt;
        for (; i < s.size() && isDigit(s[i]); ++i)
            text += char(s[i].unicode());
    }
    if (i != s.size())
        return std::nullopt;
    if (text.front() == '+')
        text.erase(0, 1);
    return fromDecimalText(text, plainInteger);
}

QString jetNumberText(double value) {
    if (value == 0)
        return QStringLiteral("0");
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(u'e', u'E');
    return text;
}

std::optional<QDateTime> dateInText(QStringView text) {
    if (auto stored = storedForm(text))
        return stored;
    // Only texts with a date's shape go to the slower general reader.
    if (text.size() < 3 || text.size() > 24 || !isDigit(text.trimmed().front()))
        return std::nullopt;
    if (!text.contains(u'/') && !text.contains(u'-') && !text.contains(u':'))
        return std::nullopt;
    return parseJetDate(text);
}

double dateSerial(const QDateTime& value) {
    return double(kDayZero.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime dateFromSerial(double serial) {
    const double days = std::floor(serial);
    const qint64 msecs = std::llround((serial - days) * 86400000.0);
    return makeDateTime(kDayZero.addDays(qint64(days)), QTime(0, 0)).addMSecs(msecs);
}

std::optional<QDateTime> addDays(const QDateTime& value, double days) {
    constexpr double kSecondsPerDay = 86400.0;
    constexpr double kLimit = 4e6; // days, well beyond the years 100 to 9999
    if (!std::isfinite(days) || std::fabs(days) > kLimit)
        return std::nullopt;
    const QDateTime moved = value.addSecs(std::llround(days * kSecondsPerDay));
    const int year = moved.date().year();
    if (year < 100 || year > 9999)
        return std::nullopt;
    return moved;
}

std::optional<QDateTime> parseDateByPattern(QStringView text, QStringView pattern) {
    int year = -1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    qsizetype t = 0;
    qsizetype p = 0;
    auto readNumber = [&](int width, int& target) {
        int value = 0;
        int count = 0;
        while (count < width && t < text.size() && isDigit(text[t])) {
            value = value * 10 + digitAt(text, t++);
            ++count;
        }
        target = value;
        return count > 0;
    };
    auto patternAt = [&](QStringView token) {
        return pattern.mid(p).startsWith(token, Qt::CaseInsensitive);
    };
    while (p < pattern.size()) {
        bool ok = true;
        if (patternAt(u"yyyy")) {
            ok = readNumber(4, year);
            p += 4;
        } else if (patternAt(u"yy")) {
            ok = readNumber(2, year);
            year += 2000;
            p += 2;
        } else if (patternAt(u"mm")) {
            ok = readNumber(2, month);
            p += 2;
        } else if (patternAt(u"dd")) {
            ok = readNumber(2, day);
            p += 2;
        } else if (patternAt(u"hh24") || patternAt(u"hh12")) {
            ok = readNumber(2, hour);
            p += 4;
        } else if (patternAt(u"hh")) {
            ok = readNumber(2, hour);
            p += 2;
        } else if (patternAt(u"mi") || patternAt(u"nn")) {
            ok = readNumber(2, minute);
            p += 2;
        } else if (patternAt(u"ss")) {
            ok = readNumber(2, second);
            p += 2;
        } else {
            // A separator: the text's own separator is taken whatever it is.
            if (t < text.size() && !isDigit(text[t]))
                ++t;
            ++p;
        }
        if (!ok)
            return std::nullopt;
    }
    if (!text.mid(t).trimmed().isEmpty() || year < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid() || year < 100)
        return std::nullopt;
    return makeDateTime(date, time);
}

} // namespace kvx::jetdb
