// The payment methods as the master window edits them: the code a new method gets, which
// method may not be removed, and whether the grid still holds what is stored.
#pragma once

#include "billing/receipt_payments.h"

#include <QList>
#include <QString>

namespace kvx {

// The code after the largest one of the list; 1 for an empty list.
int NextPaymentMethodCode(const QList<PaymentMethod>& methods);

// "コード1（現金）は削除できません。" for cash, the drawer's method; "" for any other.
QString PaymentMethodRemovalProblem(const PaymentMethod& method);

// The same codes with the same names (blanks around a name aside), in the same order.
bool SamePaymentMethods(const QList<PaymentMethod>& a, const QList<PaymentMethod>& b);

} // namespace kvx
