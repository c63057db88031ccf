// ZULCOM's database helpers on G_DB: open and close a query, turn values into SQL
// literals, read Null fields as defaults, and the SQL dialect conversion.
#pragma once

#include "data/adodb001.h"

#include <QString>
#include <memory>

namespace kvx {

// Converts sql to the configured dialect, then opens it on G_DB.
bool OpenQuery(std::unique_ptr<RecordSet>& recordSet, const QString& sql, qint32& flag);
bool CloseQuery(std::unique_ptr<RecordSet>& recordSet);

QString ToSqlLiteral(const Variant& value, int mode = 0, qint32 flag = 0);
QString ToSqlLiteral(const QString& text, int mode = 0, qint32 flag = 0);
QString ToSqlLiteral(const Field& field, int mode = 0, qint32 flag = 0);

// A Null becomes the default of its type: 0 for numbers and dates, False for Booleans,
// "" for texts. A plain Null value (no field type) becomes Empty, which reads as "" and 0.
Variant NullToDefault(const Variant& value);
Variant NullToDefault(const Field& field);

// The dialect conversion with SystemSettings' DataBase kind.
QString ConvertSqlDialect(const QString& sql);

} // namespace kvx
