#include "masters/payment_method_rows.h"

#include <algorithm>

namespace kvx {

int NextPaymentMethodCode(const QList<PaymentMethod>& methods) {
    int largest = 0;
    for (const PaymentMethod& method : methods)
        largest = std::max(largest, method.code);
    return largest + 1;
}

QString PaymentMethodRemovalProblem(const PaymentMethod& method) {
    return method.code == kCashMethod ? QStringLiteral("コード1（現金）は削除できません。")
                                      : QString();
}

bool SamePaymentMethods(const QList<PaymentMethod>& a, const QList<PaymentMethod>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PaymentMethod& x, const PaymentMethod& y) {
                          return x.code == y.code && x.name.trimmed() == y.name.trimmed();
                      });
}

} // namespace kvx
