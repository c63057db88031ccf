// The bills of stored stays, read for the books: per stay, one bill per receipt number of its
// open lines (the receipt still to print) and one per receipt already issued (the lines
// issued together under one number on one day). Lines without a receipt number form a bill
// of their own, number 0, so nothing stored drops out of a sum.
#pragma once

#include "billing/bill.h"
#include "billing/bill_masters.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

struct ReceiptBill {
    int receipt = 0; // RYOSYUNO; 0 for lines without one
    QDate issuedOn;  // RYOSYUDT; null for open lines
    Bill bill;
};

struct StayBills {
    QString guestId;
    QDate checkIn;
    QDate checkOut;
    qint64 adults = 0;
    qint64 children = 0;
    QList<ReceiptBill> receipts; // issued ones by day and number, then the open ones
    BillTotals totals;           // of all of them
};

// The stays of T_KVX_RIYOU matching `where` (columns named with the table) in the order of
// `orderBy` (the same), each with its bills from the lines of T_KVX_MEISAI matching
// `lineWhere` (plain column names) — a condition that holds at least every line of those
// stays; a stay without lines has none. Nullopt when a query failed or a figure does not fit
// in money (the user was told).
std::optional<QList<StayBills>> ReadStayBills(const BillMasters& masters, const QString& where,
                                              const QString& lineWhere, const QString& orderBy);

// The receipts of the lines matching `where` (a condition on T_KVX_MEISAI): the issued ones,
// and the open ones too with `withOpen`. Nullopt when the query failed.
std::optional<QList<ReceiptGroup>> ReadReceiptGroups(const QString& where, bool withOpen);

} // namespace kvx
