// How an issued receipt was paid: the inn's short list of payment methods (T_KVX_PAYMETHOD,
// code 1 is cash, the drawer's), the payment given when a receipt is issued — one method for
// the whole total or a split over two whose amounts add up to it — and the payment rows
// stored with the register (T_KVX_PAYMENT, by serial, the method's name as it stood).
#pragma once

#include "values/currency.h"
#include "zulcom/code_names.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace kvx {

class SaveTransaction;

using PaymentMethod = CodeName;

inline constexpr int kCashMethod = 1;

// The standard list an inn starts with: 現金, クレジットカード, 電子マネー・QR,
// 振込・後払い（売掛）, その他.
QList<PaymentMethod> StandardPaymentMethods();

// The inn's methods by code; the standard list while the table holds none. Nullopt when the
// query failed (the user was told).
std::optional<QList<PaymentMethod>> ReadPaymentMethods();

// Replaces the inn's list in one transaction. A name must be given, unique and at most 10
// full-width characters; codes unique and above 0, 1 always there (cash). The message when
// the list is refused, empty when it was saved; nullopt when the database failed.
std::optional<QString> SavePaymentMethods(const QList<PaymentMethod>& methods);

// One part of a payment; no amount = the rest of the receipt's total.
struct PaymentPart {
    int method = kCashMethod;
    QString name;
    std::optional<Currency> amount;
};
using PaymentChoice = QList<PaymentPart>; // empty: all in cash

// "METHOD[:AMOUNT][,METHOD:AMOUNT]", a method by its code or its name. The message when the
// text names no known method, an amount is not whole yen, or more than two parts are given.
std::variant<PaymentChoice, QString> ParsePaymentChoice(const QString& text,
                                                        const QList<PaymentMethod>& methods);

// The payment of a receipt of `total`: one part takes the whole total (its amount, when
// given, must be the total); two parts must add up to it, each above 0. The parts with their
// amounts, or the message.
std::variant<PaymentChoice, QString> SettlePayment(const PaymentChoice& choice, Currency total,
                                                   const QList<PaymentMethod>& methods);

// Inside the open `transaction`: the payment rows of the receipt `serial` (settled parts).
bool StorePayment(SaveTransaction& transaction, qint64 serial, const PaymentChoice& settled);

// The payment of each receipt as stored, by serial; a serial without rows is missing.
// Nullopt when the query failed. `serialCondition` is a condition on SERIALNO.
std::optional<QHash<qint64, PaymentChoice>> ReadPayments(const QString& serialCondition);

// "現金" or "現金 30,000／クレジットカード 33,140": as the receipt and the lists show it.
QString PaymentText(const PaymentChoice& settled);

} // namespace kvx
