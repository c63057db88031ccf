// The register's chain: each row holds the SHA-256 of the chain value of the row before it
// and of its own content as issued — serial, time, guest, receipt number, addressee, figures,
// PDF and its SHA-256, staff, the receipt it replaces, and how it was paid. The stay's dates
// and the voiding are left out: they change by design. A row changed or taken out behind
// kvx's back breaks the chain at that row or at the one after it.
#pragma once

#include "billing/receipt_payments.h"
#include "stays/receipt_register.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

class SaveTransaction;

// The content of a row as the chain hashes it.
QString ReceiptChainText(const RegisteredReceipt& row, const PaymentChoice& payment);
// The chain value of a row whose predecessor's value is `previous` ("" for none).
QString ReceiptChainValue(const QString& previous, const QString& text);

// Inside the open `transaction`: the chain value of the row `serial`, as stored, written into
// it. False when it failed (the user was told).
bool ChainReceipt(SaveTransaction& transaction, qint64 serial);

// Every break of the register, in serial order, as "No.000004<TAB>what is wrong": serials
// missing below the counter, rows whose chain value does not match or is missing after the
// chain began, a counter behind the highest serial, and kept PDFs missing or changed. Empty
// when the register is whole; nullopt when it could not be read (the user was told).
std::optional<QStringList> RegisterBreaks();

} // namespace kvx
