// A short list the inn names itself, each entry a code and a name (payment methods, meal
// places): the code a new entry takes, the checks before the list is stored, and whether two
// lists say the same.
#pragma once

#include <QList>
#include <QString>

namespace kvx {

struct CodeName {
    int code = 0;
    QString name;
};

// The code after the largest one of the list; 1 for an empty list.
int NextCode(const QList<CodeName>& list);

// The same codes with the same names (blanks around a name aside), in the same order.
bool SameCodeNames(const QList<CodeName>& a, const QList<CodeName>& b);

// Why the list cannot be stored, in words about `what` ("支払方法"): a name missing, longer
// than 10 full-width characters or given twice, a code not above 0 or given twice; "" when
// it can.
QString CodeNameListProblem(const QList<CodeName>& list, const QString& what);

} // namespace kvx
