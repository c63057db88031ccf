#include "masters/registration_number_check.h"

namespace kvx {

namespace {

constexpr qsizetype kDigits = 13;

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

bool RegistrationCheckDigitMatches(QStringView number) {
    if (number.size() != 1 + kDigits || number.front() != u'T')
        return false;
    const QStringView digits = number.mid(1);
    for (QChar c : digits) {
        if (!isAsciiDigit(c))
            return false;
    }
    int sum = 0;
    int weight = 1;
    for (qsizetype i = kDigits - 1; i >= 1; --i) {
        sum += (digits[i].unicode() - u'0') * weight;
        weight = 3 - weight;
    }
    return digits[0].unicode() - u'0' == 9 - sum % 9;
}

} // namespace kvx
