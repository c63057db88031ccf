// The bills of issued receipts as the register keeps them: stored when the receipt is issued
// — every figure it printed, its lines as printed, its bath tax with the counts and its 宿泊税
// by tier with the person-nights — and read back as the same Bill, so the books add what was
// issued whatever the masters say today. A receipt issued before its figures were kept has
// none here and is computed from its lines.
#pragma once

#include "billing/bill.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

class SaveTransaction;

// "No.000123": how a receipt's serial number is printed and listed.
QString ReceiptSerialText(qint64 serial);

struct IssuedBill {
    qint64 serial = 0;
    QString guestId;
    QDate checkIn;
    QDate checkOut;
    int receipt = 0;
    QDateTime issued;
    Bill bill;
    QList<BillLine> lines; // as printed, in class and line order
};

// The register row's columns of the bill's figures with their SQL literals, FIGURES = 1 last:
// written with the row, which is never changed afterwards.
QList<std::pair<QString, QString>> IssuedFigureColumns(const Bill& bill);

// Inside the open `transaction`: the lines, bath tax and 宿泊税 tiers of the register row
// `serial`.
bool StoreIssuedDetails(SaveTransaction& transaction, qint64 serial, const QList<BillLine>& lines,
                        const Bill& bill);

// The standing receipts with stored figures among the register rows matching
// `receiptCondition` (columns of T_KVX_RECEIPT, unprefixed), in serial order. Nullopt when a
// query failed (the user was told).
std::optional<QList<IssuedBill>> ReadIssuedBills(const QString& receiptCondition);
// The same with the voided ones among them: the books reverse what was voided.
std::optional<QList<IssuedBill>> ReadRegisteredBills(const QString& receiptCondition);

// The same for the receipts of the stays of T_KVX_RIYOU matching `stayWhere` (columns named
// with the table), as they stand now.
std::optional<QList<IssuedBill>> ReadIssuedBillsOfStays(const QString& stayWhere);

} // namespace kvx
