// The check digit of a qualified-invoice registration number. A corporation's number is "T"
// and its corporate number, whose first digit checks the other twelve; a sole proprietor's
// number is assigned without that rule, so a failing check is a doubt, not an error.
#pragma once

#include <QStringView>

namespace kvx {

// True when `number` is "T" and 13 ASCII digits whose first digit is
// 9 − (Σ of the other twelve, weighted 1, 2, 1, … from the rightmost, mod 9).
// False for anything else, including numbers that are not of that form.
bool RegistrationCheckDigitMatches(QStringView number);

} // namespace kvx
