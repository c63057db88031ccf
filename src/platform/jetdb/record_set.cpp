#include "jetdb/record_set.h"

#include "values/jet_date.h"

#include <sqlite3.h>

#include <cmath>

namespace kvx::jetdb {

namespace {

// A column without declared type takes its kind from its first non-Null value.
int guessType(int storageClass, qint64 integer) {
    switch (storageClass) {
    case SQLITE_INTEGER:
        return (integer >= INT32_MIN && integer <= INT32_MAX) ? adInteger : adBigInt;
    case SQLITE_FLOAT:
        return adDouble;
    default:
        return adVarWChar;
    }
}

// Jet counts dates in days from 1899/12/30.
QDateTime fromSerialDate(double days) {
    const QDateTime zero = makeDateTime(QDate(1899, 12, 30));
    return zero.addMSecs(qint64(std::llround(days * 86400.0)) * 1000);
}

QString numberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

} // namespace

bool RecordSet::readAll(sqlite3_stmt* statement) {
    const int columns = sqlite3_column_count(statement);
    m_names.clear();
    m_declaredTypes.assign(columns, adEmpty);
    m_indexByLowerName.clear();
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, c));
        m_names << name;
        m_indexByLowerName.insert(name.toLower(), c); // overwritten below so the first wins
        const char* declared = sqlite3_column_decltype(statement, c);
        if (declared)
            m_declaredTypes[c] = adoTypeOfDeclaration(QString::fromUtf8(declared));
    }
    for (int c = columns - 1; c >= 0; --c)
        m_indexByLowerName.insert(m_names[c].toLower(), c);
    m_types = m_declaredTypes;

    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            Cell cell;
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                cell.kind = Cell::Integer;
                cell.integer = sqlite3_column_int64(statement, c);
                break;
            case SQLITE_FLOAT:
                cell.kind = Cell::Real;
                cell.real = sqlite3_column_double(statement, c);
                break;
            case SQLITE_NULL:
                cell.kind = Cell::Null;
                cell.integer = 0;
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                const int length = sqlite3_column_bytes(statement, c);
                cell.kind = Cell::Text;
                cell.text.offset = quint32(m_text.size());
                cell.text.length = quint32(length);
                m_text.append(text, size_t(length));
                break;
            }
            }
            if (m_types[c] == adEmpty && cell.kind != Cell::Null)
                m_types[c] = guessType(sqlite3_column_type(statement, c), cell.integer);
            m_cells.push_back(cell);
        }
    }
    for (int& type : m_types) {
        if (type == adEmpty)
            type = adVarWChar;
    }
    m_row = 0;
    return rc == SQLITE_DONE;
}

int RecordSet::recordCount() const {
    return m_names.isEmpty() ? 0 : int(m_cells.size() / size_t(m_names.size()));
}

int RecordSet::fieldType(int index) const {
    if (index < 0 || index >= fieldCount())
        return adEmpty;
    return m_types[size_t(index)];
}

int RecordSet::fieldIndex(QStringView name) const {
    return m_indexByLowerName.value(name.toString().toLower(), -1);
}

Field RecordSet::field(int index) const {
    Field f;
    if (index < 0 || index >= fieldCount())
        return f;
    f.name = m_names[index];
    f.type = m_types[size_t(index)];
    if (eof()) {
        f.value = Variant::null();
        return f;
    }
    f.value = convert(m_cells[size_t(m_row) * size_t(fieldCount()) + size_t(index)], f.type);
    return f;
}

Variant RecordSet::convert(const Cell& cell, int type) const {
    if (cell.kind == Cell::Null)
        return Variant::null();
    const auto text = [&] {
        return QString::fromUtf8(m_text.data() + cell.text.offset, qsizetype(cell.text.length));
    };
    const auto asDouble = [&] {
        switch (cell.kind) {
        case Cell::Integer: return double(cell.integer);
        case Cell::Real: return cell.real;
        default: return text().trimmed().toDouble();
        }
    };
    switch (type) {
    case adBoolean:
        return Variant::fromBool(asDouble() != 0.0);
    case adUnsignedTinyInt:
    case adTinyInt:
        return Variant::fromByte(quint8(std::llround(asDouble())));
    case adSmallInt:
        return Variant::fromInteger(qint16(std::llround(asDouble())));
    case adInteger:
        return Variant::fromLong(
            cell.kind == Cell::Integer ? qint32(cell.integer) : qint32(std::llround(asDouble())));
    case adBigInt:
        return Variant::fromDouble(asDouble());
    case adSingle:
        return Variant::fromSingle(float(asDouble()));
    case adDouble:
        return Variant::fromDouble(asDouble());
    case adNumeric:
    case adDecimal:
        return Variant::fromDecimal(asDouble());
    case adCurrency:
        if (cell.kind == Cell::Integer)
            return Variant::fromCurrency(Currency::fromYen(cell.integer));
        if (cell.kind == Cell::Text)
            return Variant::fromCurrency(Currency::parse(text()).value_or(Currency()));
        return Variant::fromCurrency(Currency::fromDouble(cell.real));
    case adDate:
        if (cell.kind == Cell::Text) {
            const QString t = text();
            if (const auto d = parseJetDate(t))
                return Variant::fromDate(*d);
            return Variant::fromString(t);
        }
        return Variant::fromDate(fromSerialDate(asDouble()));
    default:
        switch (cell.kind) {
        case Cell::Integer: return Variant::fromString(QString::number(cell.integer));
        case Cell::Real: return Variant::fromString(numberText(cell.real));
        default: return Variant::fromString(text());
        }
    }
}

} // namespace kvx::jetdb
