// Literal conversion and the dialect conversion: tables of values and expected SQL text.
#include "data/adodb001.h"
#include "data/sql_dialect.h"
#include "support/qt_printers.h"
#include "values/jet_date.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// Mode 0 trims text and mode 1 keeps its spaces. Flag 1 turns blank or empty text into Null, and
// flag 0 gives ''. Quotes are doubled. A currency of 125,000 units is written 12.5 (125,000 /
// 10,000). 1e16 is written in full, without an exponent, and a date becomes a to_date call with
// yyyymmddhh24miss.
TEST(Literal, ValuesBecomeSqlText) {
    struct Case {
        Variant value;
        int mode;
        qint32 flag;
        const char16_t* expected;
    };
    const Case cases[] = {
        {Variant::fromString(u"O'Brien"_qs), 0, 0, u"'O''Brien'"},
        {Variant::fromString(u"  山田 "_qs), 0, 0, u"'山田'"},
        {Variant::fromString(u"  山田 "_qs), 1, 0, u"'  山田 '"},
        {Variant::fromString(u"   "_qs), 0, 1, u"Null"},
        {Variant::fromString(u"   "_qs), 0, 0, u"''"},
        {Variant::fromString(u""_qs), 1, 1, u"Null"},
        {Variant::fromDouble(1234.5), 0, 0, u"1234.5"},
        {Variant::fromLong(0), 0, 0, u"0"},
        {Variant::fromLong(-42), 0, 0, u"-42"},
        {Variant::fromCurrency(Currency::fromUnits(125000)), 0, 0, u"12.5"},
        {Variant::fromDouble(1e16), 0, 0, u"10000000000000000"},
        {Variant(), 0, 0, u"Null"},
        {Variant::null(), 0, 0, u"Null"},
        {Variant::fromBool(true), 0, 0, u"True"},
        {Variant::fromDate(makeDateTime(QDate(2024, 5, 31), QTime(13, 4, 5))), 0, 0,
         u"to_date('20240531130405','yyyymmddhh24miss')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ADODB001::GF_ADDTCONV(c.value, c.mode, c.flag), QString::fromUtf16(c.expected))
            << c.value.toString().toStdString();
}

// The ADO type of the field chooses the form. A Null integer, text or date gives Null, but a Null
// decimal gives 0. adDate keeps only the day, as #2024/01/02#, while adDBTimeStamp writes
// #yyyymmddhhmmss#. adGUID gives an empty text.
TEST(Literal, FieldsByTheirAdoType) {
    using namespace jetdb;
    struct Case {
        int type;
        Variant value;
        const char16_t* expected;
    };
    // Numbers held as text are read from the front, skipping commas and the spaces after a sign.
    // The read stops at the first character that cannot continue: "1.2.3" gives 1.2, "--5" and
    // "abc" give 0, and " - 007.50円" gives -7.5.
    const Case cases[] = {
        {adInteger, Variant::fromLong(5), u"5"},
        {adInteger, Variant::null(), u"Null"},
        {adDecimal, Variant::null(), u"0"},
        {adVarWChar, Variant::fromString(u" it's "_qs), u"'it''s'"},
        {adVarWChar, Variant::null(), u"Null"},
        {adBoolean, Variant::fromBool(false), u"False"},
        {adDate, Variant::fromDate(makeDateTime(QDate(2024, 1, 2), QTime(3, 4))), u"#2024/01/02#"},
        {adDate, Variant::null(), u"Null"},
        {adDBTimeStamp, Variant::fromDate(makeDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))),
         u"#20240102030405#"},
        {adGUID, Variant::fromString(u"x"_qs), u""},
        // A number held as text is written digit for digit, as Val reads it, never rounded.
        {adCurrency, Variant::fromString(u"1234.56785"_qs), u"1234.56785"},
        {adCurrency, Variant::fromString(u"9,999,999,999.9999"_qs), u"9999999999.9999"},
        {adCurrency, Variant::fromString(u"922337203685477.5807"_qs), u"922337203685477.5807"},
        {adDouble, Variant::fromString(u" - 007.50円"_qs), u"-7.5"},
        {adDouble, Variant::fromString(u".5"_qs), u"0.5"},
        {adDouble, Variant::fromString(u"-0.000"_qs), u"0"},
        {adDouble, Variant::fromString(u"1.2.3"_qs), u"1.2"},
        {adDouble, Variant::fromString(u"--5"_qs), u"0"},
        {adDouble, Variant::fromString(u"abc"_qs), u"0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ADODB001::GF_ADDTCONV(Field{u"F"_qs, c.type, c.value}, 0, 0),
                  QString::fromUtf16(c.expected))
            << c.type;
}

// Kind 0 lowercases the text and rewrites TO_CHAR, SUBSTR, ||, TO_NUMBER, HH24 and MI, leaving a
// closed quoted literal as it is. Text after an unclosed quote is converted too, and kind 1
// returns the input unchanged.
TEST(Dialect, ConvertsOutsideLiteralsOnly) {
    struct Case {
        const char16_t* in;
        int kind;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"SELECT TO_CHAR(X,'HH24:MI') FROM T", 0, u"select format(x,'HH:NN') from t"},
        {u"SELECT SUBSTR(A,1,2) || 'It''s TO_CHAR' FROM T", 0,
         u"select mid(a,1,2) & 'It''s TO_CHAR' from t"},
        {u"SELECT TO_NUMBER(X) FROM T WHERE A = 'hh24mi", 0,
         u"select val(x) from t where a = 'hhnn"},
        {u"SELECT TO_CHAR(X) FROM T", 1, u"SELECT TO_CHAR(X) FROM T"},
        {u"'", 0, u"'"},
        {u"", 0, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertSqlDialect(QString::fromUtf16(c.in), c.kind), QString::fromUtf16(c.out));
}

} // namespace
} // namespace kvx
