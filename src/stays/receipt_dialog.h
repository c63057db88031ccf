// FR_PRRYOSYU 領収書印刷 — which receipt numbers of the stay to print and how they were paid.
// One entry per number with open lines (a single number comes chosen); 全選択 chooses all.
// 支払方法 is one of the inn's methods, 現金 unless changed; for a split, a second method and
// its amount (the first method takes the rest). Digits choose a method by its code, the
// arrows walk the list; Enter issues from anywhere, Esc cancels. 実行 closes it accepted; the
// caller then reads the chosen numbers and payment. The bulk print of a day uses the dialog
// for the method alone: one method for all its receipts.
#pragma once

#include "billing/receipt_payments.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvx {

class ReceiptIssueDialog : public QDialog {
    Q_OBJECT
public:
    // The receipts `numbers` of a stay.
    ReceiptIssueDialog(const QList<int>& numbers, const QList<PaymentMethod>& methods,
                       QWidget* parent = nullptr);
    // The method alone, for every receipt of a bulk print.
    explicit ReceiptIssueDialog(const QList<PaymentMethod>& methods, QWidget* parent = nullptr);

    QListWidget* list() const { return LS_RYOSYUNO; }
    QComboBox* methodBox() const { return CB_SIHARAI1; }
    QComboBox* splitMethodBox() const { return CB_SIHARAI2; }
    QLineEdit* splitAmountField() const { return TX_SIHAKIN2; }
    QPushButton* selectAllButton() const { return BT_ALLCHECK; }
    QPushButton* executeButton() const { return BT_EXECXXXX; }

    // What 実行 chose: the numbers in list order, and the payment (one part, or two with
    // the second's amount as typed).
    QList<int> chosenNumbers() const;
    PaymentChoice payment() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ReceiptIssueDialog(const QList<int>& numbers, const QList<PaymentMethod>& methods,
                       bool methodOnly, QWidget* parent);
    void selectionChanged();
    void enter();
    PaymentPart partOf(const QComboBox* box) const;

    QList<PaymentMethod> m_methods;
    QListWidget* LS_RYOSYUNO;
    QComboBox* CB_SIHARAI1;
    QComboBox* CB_SIHARAI2;
    QLineEdit* TX_SIHAKIN2;
    QPushButton* BT_ALLCHECK;
    QPushButton* BT_EXECXXXX;
};

} // namespace kvx
