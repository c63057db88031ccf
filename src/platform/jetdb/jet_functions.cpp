/*
 * Implements the kvx_ SQL functions that give SQLite Jet's operators and built-ins: arithmetic and
 * concatenation under Jet's type rules, integer division and Mod, power, Val, Format, date
 * conversion, and the current date and time. Each function reads its sqlite3_value arguments
 * through helpers that turn numbers, numeric texts and date texts into JetNumber or QDateTime.
 * Results go out through helpers that write dates in their stored text form. SQL that uses these
 * names runs on a connection only after registerJetFunctions has been called on it.
 */
#include "jetdb/jet_functions.h"

#include "jetdb/jet_format.h"
#include "jetdb/jet_value_text.h"
#include "values/jet_date.h"

#include <QDateTime>
#include <QtNumeric>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <string>

namespace kvx::jetdb {

namespace {

// Errors carry no ":" so that the session does not mistake their start for a state.
const char kTypeMismatch[] = "Data type mismatch in expression";
const char kDateOverflow[] = "Date out of range in expression";
// The minimum qint64 has no positive counterpart, so negation and division by -1 steer around it.
constexpr qint64 kMinInt = std::numeric_limits<qint64>::min();

bool isNumeric(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Numbers come back as SQLite's text for them. The byte length is passed, so the text is not cut
// at an embedded NUL.
QString textOf(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

// Only integers stay qint64; floats and anything else are read through sqlite3_value_double.
JetNumber numberOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return qint64(sqlite3_value_int64(v));
    return sqlite3_value_double(v);
}

// A number, or a text that is one; nullopt otherwise.
std::optional<JetNumber> numberIn(sqlite3_value* v) {
    if (isNumeric(v))
        return numberOf(v);
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        return numberInText(textOf(v));
    return std::nullopt;
}

std::optional<QDateTime> dateIn(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return dateInText(textOf(v));
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed on
    // return.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, const JetNumber& n) {
    if (std::holds_alternative<qint64>(n))
        sqlite3_result_int64(ctx, std::get<qint64>(n));
    else
        sqlite3_result_double(ctx, std::get<double>(n));
}

// A missing date is reported as the date overflow error, not as Null.
void resultDate(sqlite3_context* ctx, const std::optional<QDateTime>& date) {
    if (date)
        resultText(ctx, formatStoredDate(*date));
    else
        sqlite3_result_error(ctx, kDateOverflow, -1);
}

// Whole doubles below 9e15 in size become integers, a range where a double still holds every whole
// number exactly. 6.0 becomes 6, while 6.5, 1e16, infinity and NaN stay doubles.
JetNumber wholeWhenExact(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
        return qint64(d);
    return d;
}

// Two integers add exactly unless qAddOverflow reports overflow. Otherwise the sum is taken in
// doubles. Any double operand keeps the result a double. An overflowed integer sum is far beyond
// 9e15, so wholeWhenExact also returns it as a double.
JetNumber add(const JetNumber& a, const JetNumber& b) {
    qint64 sum = 0;
    if (std::holds_alternative<qint64>(a) && std::holds_alternative<qint64>(b) &&
        !qAddOverflow(std::get<qint64>(a), std::get<qint64>(b), &sum))
        return sum;
    const double r = toDouble(a) + toDouble(b);
    return std::holds_alternative<double>(a) || std::holds_alternative<double>(b)
               ? JetNumber(r)
               : wholeWhenExact(r);
}

// The minimum qint64 cannot be negated in 64 bits, so it goes through double.
JetNumber negated(const JetNumber& n) {
    if (std::holds_alternative<qint64>(n) && std::get<qint64>(n) != kMinInt)
        return -std::get<qint64>(n);
    return -toDouble(n);
}

// The value as a text piece of a concatenation: numbers written as Jet writes them.
void appendText(std::string& out, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out += std::to_string(sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        out += jetNumberText(sqlite3_value_double(v)).toStdString();
        break;
    case SQLITE_NULL:
        break;
    default:
        out.append(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                   size_t(sqlite3_value_bytes(v)));
        break;
    }
}

// Built in std::string, so text bytes pass through unchanged, without a round trip through
// QString.
void resultConcatenation(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b) {
    std::string out;
    appendText(out, a);
    appendText(out, b);
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

bool anyNull(sqlite3_value** argv, int argc) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

// Jet's "+": numbers add, a date moves by days, a numeric text adds to a number, anything
// else concatenates. Null gives Null.
void kvxAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argv, argc))
        return sqlite3_result_null(ctx);
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    if (isNumeric(a) && isNumeric(b))
        return resultNumber(ctx, add(numberOf(a), numberOf(b)));
    // Only a text paired with a number is tried here, and as a date first, so a text that reads as
    // both is taken as a date. Two texts always concatenate: "1" + "2" gives "12". A number with a
    // non-numeric text also concatenates: "a" + 1 gives "a1".
    const bool textAndNumber = sqlite3_value_type(a) == SQLITE_TEXT && isNumeric(b);
    const bool numberAndText = isNumeric(a) && sqlite3_value_type(b) == SQLITE_TEXT;
    if (textAndNumber || numberAndText) {
        sqlite3_value* text = textAndNumber ? a : b;
        const JetNumber n = numberOf(textAndNumber ? b : a);
        const QString s = textOf(text);
        if (const auto date = dateInText(s))
            return resultDate(ctx, addDays(*date, toDouble(n)));
        if (const auto number = numberInText(s))
            return resultNumber(ctx, add(*number, n));
    }
    resultConcatenation(ctx, a, b);
}

// Jet's "-": numbers (or numeric texts) subtract, a date minus days is a date, a date minus
// a date is the days between. Null gives Null; anything else is a type mismatch.
void kvxSub(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argv, argc))
        return sqlite3_result_null(ctx);
    // numberIn accepts numeric texts, so "10" - "4" gives 6. Subtraction is addition with the
    // right side negated, so integer overflow moves to double here too.
    const auto left = numberIn(argv[0]);
    const auto right = numberIn(argv[1]);
    if (left && right)
        return resultNumber(ctx, add(*left, negated(*right)));
    // Only a text can be a date here, since dateIn rejects every other type. Date minus date
    // subtracts the two serials, so dates one day apart give 1.
    if (const auto date = dateIn(argv[0])) {
        if (right)
            return resultDate(ctx, addDays(*date, -toDouble(*right)));
        if (const auto other = dateIn(argv[1]))
            return resultNumber(ctx, wholeWhenExact(dateSerial(*date) - dateSerial(*other)));
    }
    sqlite3_result_error(ctx, kTypeMismatch, -1);
}

// Jet's "&": concatenation that reads Null as an empty text; Null & Null is Null.
void kvxConcat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // One Null appends nothing: Null & "x" gives "x".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL && sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultConcatenation(ctx, argv[0], argv[1]);
}

// Operands of \ and Mod are rounded to whole numbers first, halves to even, as VB does.
std::optional<qint64> roundedOperand(sqlite3_value* v) {
    const auto n = numberIn(v);
    if (!n)
        return std::nullopt;
    if (std::holds_alternative<qint64>(*n))
        return std::get<qint64>(*n);
    // 2.5 becomes 2 and 3.5 becomes 4. A text that is not a number gives nullopt, and the caller
    // reports a type mismatch.
    const double d = std::nearbyint(std::get<double>(*n)); // default rounding: half to even
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        return std::nullopt;
    return qint64(d);
}

template <typename Op> void integerOperator(sqlite3_context* ctx, sqlite3_value** argv, Op op) {
    if (anyNull(argv, 2))
        return sqlite3_result_null(ctx);
    const auto a = roundedOperand(argv[0]);
    const auto b = roundedOperand(argv[1]);
    if (!a || !b)
        return sqlite3_result_error(ctx, kTypeMismatch, -1);
    // kMinInt divided by -1 does not fit in 64 bits, so it is treated like a zero divisor.
    if (*b == 0 || (*a == kMinInt && *b == -1))
        return sqlite3_result_null(ctx); // as SQLite's own division by zero
    sqlite3_result_int64(ctx, op(*a, *b));
}

void kvxIntDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    integerOperator(ctx, argv, [](qint64 a, qint64 b) { return a / b; });
}

void kvxMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The remainder takes the sign of the dividend: -7 Mod 2 gives -1 and 7 Mod -2 gives 1.
    integerOperator(ctx, argv, [](qint64 a, qint64 b) { return a % b; });
}

void kvxPow(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argv, argc))
        return sqlite3_result_null(ctx);
    const auto a = numberIn(argv[0]);
    const auto b = numberIn(argv[1]);
    if (!a || !b)
        return sqlite3_result_error(ctx, kTypeMismatch, -1);
    // Overflow, or a domain error such as (-8) ^ 0.5, gives a non-finite value that is returned as
    // Null. Every result is a double, so 2 ^ 3 gives 8.0.
    const double r = std::pow(toDouble(*a), toDouble(*b));
    if (!std::isfinite(r))
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, r);
}

// Whole doubles become integers, and texts and blobs go through vbVal as text.
void kvxVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        return sqlite3_result_value(ctx, v);
    case SQLITE_FLOAT:
        return resultNumber(ctx, wholeWhenExact(sqlite3_value_double(v)));
    default:
        return resultNumber(ctx, vbVal(textOf(v)));
    }
}

void kvxFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // A Null or absent second argument counts as no pattern.
    const QString pattern =
        argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL ? textOf(argv[1]) : QString();
    // Without a pattern, doubles are written as Jet writes numbers, and every other value comes
    // back as SQLite's text for it.
    if (pattern.isEmpty()) {
        if (type == SQLITE_FLOAT)
            return resultText(ctx, jetNumberText(sqlite3_value_double(v)));
        return sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                   sqlite3_value_bytes(v), SQLITE_TRANSIENT);
    }
    const PatternKind kind = patternKind(pattern);
    // A number with a Date pattern is read as a date serial. With a Number or Either pattern it is
    // formatted as a number.
    if (isNumeric(v)) {
        const double d = sqlite3_value_double(v);
        if (kind == PatternKind::Date)
            return resultText(ctx, formatJetDate(dateFromSerial(d), pattern));
        return resultText(ctx, formatJetNumber(d, pattern));
    }
    const QString text = textOf(v);
    // A text is tried as a date first, then as a number. A date under a Number pattern formats its
    // serial, and a numeric text under a Date pattern is read as a serial.
    if (const auto date = dateInText(text)) {
        if (kind == PatternKind::Number)
            return resultText(ctx, formatJetNumber(dateSerial(*date), pattern));
        return resultText(ctx, formatJetDate(*date, pattern));
    }
    if (const auto number = numberInText(text)) {
        if (kind == PatternKind::Date)
            return resultText(ctx, formatJetDate(dateFromSerial(toDouble(*number)), pattern));
        return resultText(ctx, formatJetNumber(toDouble(*number), pattern));
    }
    sqlite3_result_value(ctx, v); // a text that is neither date nor number stays as it is
}

void kvxToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argv, argc))
        return sqlite3_result_null(ctx);
    const QString text = textOf(argv[0]);
    // With a pattern, the text is parsed against it untrimmed. Without one, the trimmed text is
    // read as any date text. A failure in either case is an error naming the text.
    const auto date =
        argc > 1 ? parseDateByPattern(text, textOf(argv[1])) : dateInText(text.trimmed());
    if (!date) {
        const QByteArray message =
            QStringLiteral("The text '%1' is not a date of the given format").arg(text).toUtf8();
        return sqlite3_result_error(ctx, message.constData(), int(message.size()));
    }
    resultText(ctx, formatStoredDate(*date));
}

void kvxNow(sqlite3_context* ctx, int, sqlite3_value**) {
    // The time is rebuilt from hour, minute and second, which drops the milliseconds from the
    // stored text.
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    resultText(ctx,
               formatStoredDate(makeDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()))));
}

void kvxToday(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, formatStoredDate(makeDateTime(QDate::currentDate())));
}

// A text that reads as a date becomes its stored form; a blank text and any other value
// stay. Any other text is an error naming it: a Date column cannot hold 2026/02/30.
void kvxJetDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (const auto date = dateIn(argv[0]))
        return resultText(ctx, formatStoredDate(*date));
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && !textOf(argv[0]).trimmed().isEmpty()) {
        const QByteArray message =
            QStringLiteral("The text '%1' is not a date").arg(textOf(argv[0])).toUtf8();
        return sqlite3_result_error(ctx, message.constData(), int(message.size()));
    }
    sqlite3_result_value(ctx, argv[0]);
}

// One registration: the name, the exact argument count SQLite matches it by, the callback, and
// whether the same arguments always give the same result.
struct FunctionSpec {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

// kvx_format and kvx_todate appear once per argument count, since SQLite registers each name and
// count separately, and one callback reads argc for both. kvx_now and kvx_today read the clock, so
// they are not deterministic.
constexpr FunctionSpec kFunctions[] = {
    {"kvx_add", 2, kvxAdd, true},       {"kvx_sub", 2, kvxSub, true},
    {"kvx_concat", 2, kvxConcat, true}, {"kvx_intdiv", 2, kvxIntDiv, true},
    {"kvx_mod", 2, kvxMod, true},       {"kvx_pow", 2, kvxPow, true},
    {"kvx_val", 1, kvxVal, true},       {"kvx_format", 1, kvxFormat, true},
    {"kvx_format", 2, kvxFormat, true}, {"kvx_todate", 1, kvxToDate, true},
    {"kvx_todate", 2, kvxToDate, true}, {"kvx_jetdate", 1, kvxJetDate, true},
    {"kvx_now", 0, kvxNow, false},      {"kvx_today", 0, kvxToday, false},
};

} // namespace

// Returns false at the first failed registration, and the functions registered before it remain on
// the connection.
bool registerJetFunctions(sqlite3* db) {
    for (const FunctionSpec& f : kFunctions) {
        // All are free of side effects, so triggers and views may use them.
        const int flags =
            SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // No user data or destructor is passed, and only the scalar callback is set; the step and
        // final slots are null.
        if (sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.fn, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace kvx::jetdb
