#include "values/jet_date.h"

#include <QRegularExpression>

namespace kvx {

QDateTime makeDateTime(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC);
}

QString formatStoredDate(const QDateTime& value) {
    const QTime t = value.time();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return value.toString(QStringLiteral("yyyy/MM/dd"));
    return value.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

namespace {

std::optional<QTime> parseTime(const QString& h, const QString& m, const QString& s) {
    const QTime t(h.toInt(), m.toInt(), s.isEmpty() ? 0 : s.toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

int digitsAt(QStringView s, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The stored forms, read without a regular expression: most dates read are in them.
std::optional<QDateTime> parseStoredForm(QStringView s) {
    if ((s.size() != 10 && s.size() != 19) || s[4] != u'/' || s[7] != u'/')
        return std::nullopt;
    const QDate date(digitsAt(s, 0, 4), digitsAt(s, 5, 2), digitsAt(s, 8, 2));
    if (!date.isValid())
        return std::nullopt;
    if (s.size() == 10)
        return makeDateTime(date);
    if (s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return std::nullopt;
    const QTime time(digitsAt(s, 11, 2), digitsAt(s, 14, 2), digitsAt(s, 17, 2));
    if (!time.isValid())
        return std::nullopt;
    return makeDateTime(date, time);
}

} // namespace

std::optional<QDateTime> parseJetDate(QStringView text) {
    if (auto stored = parseStoredForm(text))
        return stored;
    static const QRegularExpression yearFirst(QStringLiteral(
        R"(^\s*(\d{4})[/-](\d{1,2})[/-](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression yearLast(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression timeOnly(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));

    const QString s = text.toString();
    QRegularExpressionMatch m = yearFirst.match(s);
    int y = 0, mo = 0, d = 0;
    if (m.hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    } else if ((m = yearLast.match(s)).hasMatch()) {
        mo = m.captured(1).toInt();
        d = m.captured(2).toInt();
        y = m.captured(3).toInt();
    } else if ((m = timeOnly.match(s)).hasMatch()) {
        const auto t = parseTime(m.captured(1), m.captured(2), m.captured(3));
        if (!t)
            return std::nullopt;
        return makeDateTime(QDate(1899, 12, 30), *t);
    } else {
        return std::nullopt;
    }
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        const auto t = parseTime(m.captured(4), m.captured(5), m.captured(6));
        if (!t)
            return std::nullopt;
        time = *t;
    }
    return makeDateTime(date, time);
}

} // namespace kvx
