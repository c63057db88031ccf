// GF_ADDTCONV: the text of an SQL literal for a value or a record-set field.
#include "data/adodb001.h"
#include "data/blank_trim.h"

#include <cmath>

namespace kvx {

using namespace Qt::StringLiterals;

namespace {

// Val: the leading number of a text as plain decimal text, digit for digit (an amount
// written as text is not rounded on its way into the SQL); blanks are skipped and "0" is
// given when there is no number.
QString leadingNumber(const QString& text) {
    QString whole;
    QString fraction;
    bool negative = false;
    bool started = false; // a sign, a digit or the point was read
    bool seenDot = false;
    bool seenDigit = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        if ((c == u'-' || c == u'+') && !started) {
            negative = c == u'-';
        } else if (c == u'.' && !seenDot) {
            seenDot = true;
        } else if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            (seenDot ? fraction : whole) += c;
        } else {
            break;
        }
        started = true;
    }
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!seenDigit || (whole.isEmpty() && fraction.isEmpty()))
        return QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? u"0"_s : whole) +
           (fraction.isEmpty() ? QString() : u'.' + fraction);
}

QString plainDecimal(double value) {
    if (value == std::floor(value) && std::fabs(value) < 9e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'f', 12);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString numberText(const Variant& value) {
    using T = Variant::Type;
    switch (value.type()) {
    case T::Currency:
        return value.toCurrency().toString();
    case T::Byte:
    case T::Integer:
    case T::Long:
    case T::Boolean:
        return QString::number(value.toInt64());
    case T::String:
        return leadingNumber(value.toString().remove(u','));
    default: {
        const double number = value.toDouble();
        return number == 0.0 ? QStringLiteral("0") : plainDecimal(number);
    }
    }
}

QString quotedText(QString text, int mode, qint32 flag) {
    if (flag == 1 && TrimBlanks(text).isEmpty())
        return QStringLiteral("Null");
    if (mode != 1)
        text = TrimBlanks(text);
    return u'\'' + text + u'\'';
}

QString doubledQuotes(QString text) {
    return text.replace(u'\'', QStringLiteral("''"));
}

} // namespace

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString ADODB001::GF_ADDTCONV(const Variant& value, int mode, qint32 flag) {
    using T = Variant::Type;
    switch (value.type()) {
    case T::String:
        return quotedText(doubledQuotes(value.toString()), mode, flag);
    case T::Byte:
    case T::Integer:
    case T::Long:
    case T::Single:
    case T::Double:
    case T::Currency:
    case T::Decimal:
        return numberText(value);
    case T::Date:
        return QStringLiteral("to_date('") +
               value.toDate().toString(QStringLiteral("yyyyMMddHHmmss")) +
               QStringLiteral("','yyyymmddhh24miss')");
    case T::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case T::Empty:
    case T::Null:
        return QStringLiteral("Null");
    }
    return QStringLiteral("Null");
}

QString ADODB001::GF_ADDTCONV(const Field& field, int mode, qint32 flag) {
    using namespace jetdb;
    const Variant& value = field.value;
    const int type = field.type;
    if (isNumericType(type)) {
        if (value.isNull())
            return type == adDecimal ? QStringLiteral("0") : QStringLiteral("Null");
        return numberText(value);
    }
    if (isCharacterType(type) || type == adBinary || type == adVarBinary ||
        type == adLongVarBinary || type == adVariant || type == adUserDefined) {
        if (value.isNull())
            return QStringLiteral("Null");
        // Quotes are doubled here too: a stored name with an apostrophe must not end the literal.
        return quotedText(doubledQuotes(value.toString()), mode, flag);
    }
    if (type == adBoolean)
        return value.isNull() ? QStringLiteral("Null")
                              : (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    if (isDateType(type)) {
        if (value.isNull())
            return QStringLiteral("Null");
        const QDateTime d = value.toDate();
        const char16_t* format = type == adDate     ? u"yyyy/MM/dd"
                                 : type == adDBDate ? u"yyyyMMdd"
                                 : type == adDBTime ? u"HHmmss"
                                                    : u"yyyyMMddHHmmss";
        return u'#' + d.toString(QString::fromUtf16(format)) + u'#';
    }
    return QString();
}

} // namespace kvx
