// Field types as ADO numbers them; the session's literal conversion and NullToDefault
// judge a field by this number.
#pragma once

#include <QStringView>

namespace kvx::jetdb {

enum AdoType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adUserDefined = 132,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// The ADO type of a column from the type it was declared with in Jet DDL ("CHAR(6)",
// "LONG", "CURRENCY", "DATE", ...). An unknown or empty declaration gives adEmpty.
AdoType adoTypeOfDeclaration(QStringView declaredType);

bool isCharacterType(int adoType);
bool isNumericType(int adoType);
bool isDateType(int adoType);

} // namespace kvx::jetdb
