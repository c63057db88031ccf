/*
 * Converts a libpq result into a RecordSet. For each column it maps the server type and modifier
 * through columnOf to a field type and a Reading, and it takes the field name as the Jet statement
 * spells it. It then appends every cell row by row, parsing the cell's text according to its
 * Reading. The call order is startColumns, keepAlive, the appends, then finishRows. Keeping the
 * shared result alive lets appended text refer into libpq's buffers without copying.
 */
#include "jetdb/server_record_set.h"

#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <string_view>

namespace kvx::jetdb {

namespace {

// Type numbers of the server's built-in types.
enum : Oid {
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// numeric(19,4): the type modifier is (precision << 16 | scale) + 4.
constexpr int kCurrencyModifier = ((19 << 16) | 4) + 4;

// How a cell's text is parsed. WholeOrReal yields an integer when the text is a whole number,
// otherwise a real.
enum class Reading { Text, Integer, Real, WholeOrReal, Bool, Date, Currency };

// A type of adEmpty with Reading::Text is reported as adVarWChar by readServerRows. With any
// numeric reading, adEmpty is passed through as the field type unchanged.
struct Column {
    int type = adEmpty;
    Reading reading = Reading::Text;
};

// A modifier of -1 means numeric with no declared precision, which is read as WholeOrReal. With 19
// and 4, kCurrencyModifier works out to 1245184 | 4, plus 4, which is 1245192.
Column columnOf(Oid oid, int modifier, unsigned citextOid) {
    switch (oid) {
    case kBool:
        return {adBoolean, Reading::Bool};
    case kInt2:
        return {adSmallInt, Reading::Integer};
    case kInt4:
        return {adInteger, Reading::Integer};
    case kInt8:
        return {adEmpty, Reading::Integer};
    case kFloat4:
        return {adSingle, Reading::Real};
    case kFloat8:
        return {adDouble, Reading::Real};
    case kNumeric:
        if (modifier == kCurrencyModifier)
            return {adCurrency, Reading::Currency};
        if (modifier >= 0)
            return {adNumeric, Reading::Real};
        return {adEmpty, Reading::WholeOrReal};
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return {adDate, Reading::Date};
    default:
        return {oid == citextOid ? adVarWChar : adEmpty, Reading::Text};
    }
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The spelling of `name` in the statement, when the statement has it as a whole word.
QString spelledAsWritten(const QString& name, const QString& jetSql) {
    for (qsizetype at = jetSql.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = jetSql.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !isNameChar(jetSql[at - 1])) &&
            (end >= jetSql.size() || !isNameChar(jetSql[end])))
            return jetSql.mid(at, name.size());
    }
    return {};
}

// The statement up to its first FROM: where the names of the fields are written.
QString selectList(const QString& jetSql) {
    // The \b boundaries keep names such as "FromDate" from counting as FROM.
    static const QRegularExpression kFrom(QStringLiteral(R"(\bFROM\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const qsizetype from = jetSql.indexOf(kFrom);
    return from < 0 ? jetSql : jetSql.left(from);
}

// When the statement does not spell the name, a column that comes from a table is upper-cased. A
// computed column keeps the name the server gave it.
QString fieldName(const pg_result* result, int column, const QString& fieldsText) {
    const QString name = QString::fromUtf8(PQfname(result, column));
    const QString written = spelledAsWritten(name, fieldsText);
    if (!written.isEmpty())
        return written;
    if (PQftable(result, column) != InvalidOid)
        return name.toUpper();
    return name;
}

// "2024-05-01 00:00:00" is stored as "2024/05/01", other times with their seconds.
void appendDate(RecordSet& recordSet, const char* text, size_t length) {
    // Texts that lack the YYYY-MM-DD dashes are copied unchanged. The result is at most 19 bytes,
    // which matches the per-cell space readServerRows reserves, and any fractional seconds or zone
    // offset are cut off.
    if (length < 10 || text[4] != '-' || text[7] != '-')
        return recordSet.appendText(text, length);
    char stored[19];
    std::memcpy(stored, text, 10);
    stored[4] = '/';
    stored[7] = '/';
    size_t storedLength = 10;
    if (length >= 19 && std::strncmp(text + 10, " 00:00:00", 9) != 0) {
        std::memcpy(stored + 10, text + 10, 9);
        storedLength = 19;
    }
    recordSet.appendText(stored, storedLength);
}

// Falls back to the raw text when Currency::parse yields nothing.
void appendCurrency(RecordSet& recordSet, const char* text, size_t length) {
    if (const auto amount = Currency::parse(std::string_view(text, length)))
        return recordSet.appendCurrency(*amount);
    recordSet.appendText(text, length);
}

// Text with no ".", "e" or "N" is tried as a whole number. It is accepted only if strtoll consumes
// every character without ERANGE, so "12" becomes an integer, while "12.5" and a 20-digit value
// become reals.
void appendWholeOrReal(RecordSet& recordSet, const char* text) {
    if (!std::strchr(text, '.') && !std::strchr(text, 'e') && !std::strchr(text, 'N')) {
        char* end = nullptr;
        errno = 0;
        const long long whole = std::strtoll(text, &end, 10);
        if (end && *end == '\0' && errno != ERANGE)
            return recordSet.appendInteger(whole);
    }
    recordSet.appendReal(std::strtod(text, nullptr));
}

} // namespace

void readServerRows(const std::shared_ptr<pg_result>& owned, const QString& jetSql,
                    unsigned citextOid, RecordSet& recordSet) {
    const pg_result* result = owned.get();
    const int columns = PQnfields(result);
    QStringList names;
    std::vector<int> types;
    std::vector<Column> kinds;
    const QString fieldsText = selectList(jetSql);
    for (int c = 0; c < columns; ++c) {
        names << fieldName(result, c, fieldsText);
        kinds.push_back(columnOf(PQftype(result, c), PQfmod(result, c), citextOid));
        // Columns of an unrecognized type are exposed as wide text.
        types.push_back(kinds.back().type == adEmpty && kinds.back().reading == Reading::Text
                            ? adVarWChar
                            : kinds.back().type);
    }
    const int rows = PQntuples(result);
    // Dates are the texts copied (in their stored form of at most 19 bytes).
    const size_t dateColumns = size_t(std::count_if(
        kinds.begin(), kinds.end(), [](const Column& k) { return k.reading == Reading::Date; }));
    recordSet.startColumns(names, std::move(types), rows, dateColumns * 19 * size_t(rows));
    // The result must be kept alive before any appendTextRef, because those cells point into its
    // buffers.
    recordSet.keepAlive(owned);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Only an empty value can be Null.
            const size_t length = size_t(PQgetlength(result, r, c));
            // libpq gives a Null cell length 0, so PQgetisnull is consulted only for empty values.
            if (length == 0 && PQgetisnull(result, r, c)) {
                recordSet.appendNull();
                continue;
            }
            const char* text = PQgetvalue(result, r, c);
            switch (kinds[size_t(c)].reading) {
            case Reading::Integer:
                recordSet.appendInteger(std::strtoll(text, nullptr, 10));
                break;
            case Reading::Real:
                recordSet.appendReal(std::strtod(text, nullptr));
                break;
            case Reading::WholeOrReal:
                appendWholeOrReal(recordSet, text);
                break;
            case Reading::Bool:
                // Server booleans arrive as "t" or "f" and are stored as Jet's -1 and 0.
                recordSet.appendInteger(text[0] == 't' ? -1 : 0);
                break;
            case Reading::Date:
                appendDate(recordSet, text, length);
                break;
            case Reading::Currency:
                appendCurrency(recordSet, text, length);
                break;
            case Reading::Text:
                recordSet.appendTextRef(text, length);
                break;
            }
        }
    }
    recordSet.finishRows();
}

} // namespace kvx::jetdb
