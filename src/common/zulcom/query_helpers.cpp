#include "zulcom/query_helpers.h"

#include "data/sql_dialect.h"
#include "zulcom/session_connect.h"
#include "zulcom/session_state.h"

namespace kvx {

bool OpenQuery(std::unique_ptr<RecordSet>& recordSet, const QString& sql, qint32& flag) {
    if (!G_DB) {
        flag = -1;
        return false;
    }
    QString converted = ConvertSqlDialect(sql);
    return G_DB->GF_ADOSQOPN(recordSet, converted, flag);
}

bool CloseQuery(std::unique_ptr<RecordSet>& recordSet) {
    if (!G_DB) {
        recordSet.reset();
        return true;
    }
    return G_DB->GF_ADOSQCLS(recordSet);
}

QString ToSqlLiteral(const Variant& value, int mode, qint32 flag) {
    return ADODB001::GF_ADDTCONV(value, mode, flag);
}

QString ToSqlLiteral(const QString& text, int mode, qint32 flag) {
    return ToSqlLiteral(Variant::fromString(text), mode, flag);
}

QString ToSqlLiteral(const Field& field, int mode, qint32 flag) {
    return ADODB001::GF_ADDTCONV(field, mode, flag);
}

Variant NullToDefault(const Variant& value) {
    return value.isNull() ? Variant() : value;
}

Variant NullToDefault(const Field& field) {
    using namespace jetdb;
    if (!field.value.isNull())
        return field.value;
    const int type = field.type;
    if (type == adBoolean)
        return Variant::fromBool(false);
    if (isCharacterType(type) || type == adUserDefined)
        return Variant::fromString(QString());
    if (isNumericType(type) || isDateType(type) || type == adBinary || type == adVarBinary ||
        type == adLongVarBinary || type == adGUID)
        return Variant::fromInteger(0);
    return Variant();
}

// The PostgreSQL server of DataBase=1 speaks the same Jet SQL as the file (its provider
// translates it), so its queries get the file's conversion too.
QString ConvertSqlDialect(const QString& sql) {
    return ConvertSqlDialect(sql, DatabaseIsServer() ? 0 : SystemSettings.DataBase);
}

} // namespace kvx
