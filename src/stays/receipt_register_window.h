// FR_RYOSYUHK 領収書発行控え — the register of issued receipts: found by issue-date range,
// total range and part of the addressee, combined (F3 or Enter in a field); the selected
// receipt's PDF shown and printed again as "控え" (F5 or a double click), never as a new
// receipt; the list written as CSV into the output folder (F6); F12 back.
#pragma once

#include "billing/receipt_payments.h"
#include "forms/function_key_form.h"
#include "stays/receipt_register.h"

#include <QHash>

class QLineEdit;

namespace kvx {

class Grid;

class ReceiptRegisterWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit ReceiptRegisterWindow(QWidget* parent = nullptr);

    Grid* list() const { return SP_RYOSYUHK; }
    QLineEdit* field(int index) const { return m_fields.at(index); }
    // The copy written by the last F5; empty before.
    QString lastCopy() const { return m_lastCopy; }
    // The CSV written by the last F6; empty before.
    QString lastCsv() const { return m_lastCsv; }

    bool search();

private:
    void showCopy();
    void writeCsv();

    std::array<QLineEdit*, 5> m_fields{}; // from, to, min, max, addressee
    Grid* SP_RYOSYUHK;
    QList<RegisteredReceipt> m_rows;
    QHash<qint64, PaymentChoice> m_payments; // of m_rows, by serial
    QString m_lastCopy;
    QString m_lastCsv;
};

} // namespace kvx
