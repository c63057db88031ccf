#include "masters/payment_method_window.h"

#include "billing/receipt_payments.h"

namespace kvx {

PaymentMethodWindow::PaymentMethodWindow(QWidget* parent)
    : CodeListWindow(
          {QStringLiteral("FR_SIHARAIX"), QStringLiteral("支払方法マスタ"),
           QStringLiteral("領収書の発行時に選ぶ支払方法です。コード1（現金）は削除できません。"),
           QStringLiteral("SP_SIHARAIX"), QStringLiteral("支払方法名称")},
          parent) {
    loadGrid();
}

std::optional<QList<CodeName>> PaymentMethodWindow::readList() const {
    return ReadPaymentMethods();
}

std::optional<QString> PaymentMethodWindow::saveList(const QList<CodeName>& list) const {
    return SavePaymentMethods(list);
}

QString PaymentMethodWindow::removalProblem(const CodeName& entry) const {
    // Cash is the drawer's method; receipts already paid otherwise keep their method's name.
    return entry.code == kCashMethod ? QStringLiteral("コード1（現金）は削除できません。")
                                     : QString();
}

} // namespace kvx
