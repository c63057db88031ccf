// FR_SIHARAIX 支払方法マスタ — the inn's payment methods (T_KVX_PAYMETHOD) that the receipt
// dialog offers: renamed in the grid, added with F2 (the next code), removed with F3 — all
// but code 1, cash — and stored with F5 as a whole; F12 asks before unsaved edits are left.
#pragma once

#include "billing/receipt_payments.h"
#include "forms/function_key_form.h"

#include <QList>

namespace kvx {

class Grid;

class PaymentMethodWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit PaymentMethodWindow(QWidget* parent = nullptr);

    Grid* grid() const { return SP_SIHARAIX; }
    // The grid differs from what is stored.
    bool isEdited() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum Column { Code = 1, Name };

    void loadGrid();
    void addRow();
    void deleteRow();
    // The F5 save; `tellSuccess` false when the close question tells it instead.
    bool save(bool tellSuccess);
    QList<PaymentMethod> shownMethods() const;

    Grid* SP_SIHARAIX;
    QList<PaymentMethod> m_stored;
};

} // namespace kvx
