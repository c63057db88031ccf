// The check digit of registration numbers: corporate numbers that pass, the same digits with
// a wrong check digit, and texts that are not "T" and 13 ASCII digits at all.
#include "masters/registration_number_check.h"

#include <QString>
#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(RegistrationNumberCheck, CheckDigitTable) {
    const struct {
        const char16_t* number;
        bool matches;
    } cases[] = {
        {u"T3500100012346", true},
        {u"T4500100012346", false}, // the check digit of 500100012346 is 3
        {u"T4500100012345", true},
        {u"T7000012050002", true}, // real corporate numbers
        {u"T1180301018771", true},
        {u"T8180301018771", false},
        {u"T1180301018717", false}, // two digits swapped
        {u"T9999999999999", true},  // a sum divisible by 9 gives 9, never 0
        {u"T0999999999999", false},
        {u"T9000000000000", true},
        {u"T1000000000000", false},
        {u"T8000000000001", true},
        {u"T9000000000001", false},
        {u"T1000000000008", true}, // 8 at the rightmost weighs 1: 9 − 8
        {u"T1000000000080", false},
        {u"T2000000000080", true}, // the next digit weighs 2: 9 − 16 mod 9
        // Not of the form: the format check refuses these before the check digit is asked.
        {u"", false},
        {u"T", false},
        {u"T350010001234", false},   // 12 digits
        {u"T35001000123460", false}, // 14 digits
        {u"3500100012346", false},   // no T
        {u"t3500100012346", false},
        {u"X3500100012346", false},
        {u"T35001000123A6", false},
        {u"T3500100012 46", false},
        {u"T３５００１０００１２３４６", false}, // full-width digits are made half-width first
        {u"Ｔ3500100012346", false},
    };
    for (const auto& t : cases) {
        const QString number = QString::fromUtf16(t.number);
        EXPECT_EQ(RegistrationCheckDigitMatches(number), t.matches) << number.toStdString();
    }
}

} // namespace
} // namespace kvx
