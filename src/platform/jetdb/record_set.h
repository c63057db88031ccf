// The rows of one SELECT, read in full when the query is opened. Fields are found by name
// without regard to letter case (the first of equal names wins). A field that does not
// exist reads as Empty with adEmpty as its type.
#pragma once

#include "jetdb/ado_type.h"
#include "values/currency.h"
#include "values/variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace kvx::jetdb {

struct Field {
    QString name;
    int type = adEmpty; // AdoType
    Variant value;
    bool exists() const { return type != adEmpty; }
};

class RecordSet {
public:
    // Reads every row of a prepared statement; returns false when a step fails.
    bool readAll(sqlite3_stmt* statement);

    // Filling by another provider: the columns (adEmpty where the first non-Null value is
    // to decide the type) with the rows and text bytes to expect, then every cell row by
    // row, then finishRows().
    void startColumns(const QStringList& names, std::vector<int> declaredTypes, int rows,
                      size_t textBytes);
    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    void appendText(const char* utf8, size_t length);
    // Texts appended by appendTextRef are read in place from `owner`'s storage, which is
    // kept as long as the rows.
    void keepAlive(std::shared_ptr<const void> owner) { m_textOwner = std::move(owner); }
    void appendTextRef(const char* utf8, size_t length);
    void appendCurrency(Currency value);
    void finishRows();

    bool eof() const { return m_row >= recordCount(); }
    bool bof() const { return recordCount() == 0; }
    void moveNext() {
        if (!eof())
            ++m_row;
    }
    void moveFirst() { m_row = 0; }
    int recordCount() const { return m_rowCount; }
    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int index) const { return m_names.value(index); }
    int fieldType(int index) const;
    int fieldIndex(QStringView name) const;

    // The current row's field; at EOF every field reads as Null.
    Field field(int index) const;
    Field field(QStringView name) const { return field(fieldIndex(name)); }
    Variant value(int index) const;
    Variant value(QStringView name) const { return value(fieldIndex(name)); }
    bool isNull(QStringView name) const { return value(name).isNull(); }

private:
    // Text lives in m_text (Text) or in storage the record set keeps alive (TextRef).
    struct Cell {
        enum Kind : quint8 { Null, Integer, Real, Text, TextRef, CurrencyUnits } kind = Null;
        quint32 length = 0; // of a text
        union {
            qint64 integer; // also the units of CurrencyUnits
            double real;
            quint64 offset;
            const char* pointer;
        };
    };
    static bool isText(const Cell& cell) {
        return cell.kind == Cell::Text || cell.kind == Cell::TextRef;
    }
    const char* textData(const Cell& cell) const {
        return cell.kind == Cell::Text ? m_text.data() + cell.offset : cell.pointer;
    }
    Variant convert(const Cell& cell, int type) const;
    void appendCell(const Cell& cell, int storageClass);

    QStringList m_names;
    std::vector<int> m_declaredTypes;
    mutable std::vector<int> m_types; // declared, else guessed from the first non-Null value
    std::vector<Cell> m_cells;
    std::string m_text;
    std::shared_ptr<const void> m_textOwner;
    size_t m_fillColumn = 0;
    int m_row = 0;
    int m_rowCount = 0;
};

} // namespace kvx::jetdb
