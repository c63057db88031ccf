// FR_SIHARAIX 支払方法マスタ — the inn's payment methods (T_KVX_PAYMETHOD) that the receipt
// dialog offers; all but code 1, cash, may be removed.
#pragma once

#include "masters/code_list_window.h"

namespace kvx {

class PaymentMethodWindow : public CodeListWindow {
    Q_OBJECT
public:
    explicit PaymentMethodWindow(QWidget* parent = nullptr);

protected:
    std::optional<QList<CodeName>> readList() const override;
    std::optional<QString> saveList(const QList<CodeName>& list) const override;
    QString removalProblem(const CodeName& entry) const override;
};

} // namespace kvx
