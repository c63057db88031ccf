#include "jetdb/ado_type.h"

#include <QString>

namespace kvx::jetdb {

AdoType adoTypeOfDeclaration(QStringView declaredType) {
    const QString t = declaredType.trimmed().toString().toUpper();
    if (t.isEmpty())
        return adEmpty;
    const QString base = t.section(u'(', 0, 0).section(u' ', 0, 0).trimmed();
    static const struct {
        const char16_t* name;
        AdoType type;
    } table[] = {
        {u"CHAR", adVarWChar},
        {u"VARCHAR", adVarWChar},
        {u"TEXT", adVarWChar},
        {u"NCHAR", adVarWChar},
        {u"NVARCHAR", adVarWChar},
        {u"STRING", adVarWChar},
        {u"MEMO", adLongVarWChar},
        {u"LONGTEXT", adLongVarWChar},
        {u"CLOB", adLongVarWChar},
        {u"BYTE", adUnsignedTinyInt},
        {u"TINYINT", adUnsignedTinyInt},
        {u"SHORT", adSmallInt},
        {u"SMALLINT", adSmallInt},
        {u"LONG", adInteger},
        {u"INT", adInteger},
        {u"INTEGER", adInteger},
        {u"COUNTER", adInteger},
        {u"AUTOINCREMENT", adInteger},
        {u"BIGINT", adBigInt},
        {u"CURRENCY", adCurrency},
        {u"MONEY", adCurrency},
        {u"SINGLE", adSingle},
        {u"REAL", adSingle},
        {u"DOUBLE", adDouble},
        {u"FLOAT", adDouble},
        {u"NUMBER", adDouble},
        {u"DECIMAL", adNumeric},
        {u"NUMERIC", adNumeric},
        {u"DATE", adDate},
        {u"TIME", adDate},
        {u"DATETIME", adDate},
        {u"TIMESTAMP", adDate},
        {u"BIT", adBoolean},
        {u"YESNO", adBoolean},
        {u"LOGICAL", adBoolean},
        {u"BOOLEAN", adBoolean},
        {u"BINARY", adVarBinary},
        {u"VARBINARY", adVarBinary},
        {u"BLOB", adLongVarBinary},
        {u"GUID", adGUID},
    };
    for (const auto& entry : table) {
        if (base == QStringView(entry.name))
            return entry.type;
    }
    return adEmpty;
}

bool isCharacterType(int adoType) {
    switch (adoType) {
    case adBSTR:
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
        return true;
    default:
        return false;
    }
}

bool isNumericType(int adoType) {
    switch (adoType) {
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adBigInt:
    case adNumeric:
        return true;
    default:
        return false;
    }
}

bool isDateType(int adoType) {
    return adoType == adDate || adoType == adDBDate || adoType == adDBTime ||
           adoType == adDBTimeStamp;
}

} // namespace kvx::jetdb
