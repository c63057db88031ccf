// The bills of stored stays, read for the books: per stay, one bill per receipt number of its
// open lines (the receipt still to print) and one per receipt already issued (the lines
// issued together under one number on one day). Lines without a receipt number form a bill
// of their own, number 0, so nothing stored drops out of a sum.
#pragma once

#include "billing/bill.h"
#include "billing/bill_masters.h"
#include "keys/stay_key.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <array>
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

// A receipt of a stay: its issue day (Julian day; 0 for the open lines) and receipt number.
using ReceiptKey = std::pair<qint64, qint64>;

// A stay as its bills read it, in one step for one stay or many: the facts the bill counts,
// the addressees its statements print and every line of it by receipt.
struct StayLines {
    StayKey key;
    qint64 adults = 0;
    qint64 children = 0;
    qint64 usageClass = -1; // SOKYAKU
    bool lodgingTaxExempt = false;
    std::array<QString, 5> addressees; // RYOSYUNM1 to RYOSYUNM5
    QString guestSurname;              // NAME1 of the guest; empty when the guest is gone
    QString guestGivenName;            // NAME2
    // By receipt, issued ones first by day and number, then the open ones by number; each in
    // class and line order.
    QMap<ReceiptKey, QList<BillLine>> groups;
    // The rows of each receipt as stored, a line of a class no bill knows too.
    QMap<ReceiptKey, int> rows;

    // The receipts in the order the books take them: issued ones by day and number, then
    // the open ones by number.
    QList<ReceiptKey> receipts() const;
    // The receipt that bears the per-person bath tax (ReceiptBearingPersonBathTax).
    std::optional<ReceiptKey> bathTaxBearer() const;
    // The bill of one of its receipts, the per-person bath tax on the bearer alone. Nullopt
    // when a figure does not fit in money.
    std::optional<Bill> bill(const ReceiptKey& receipt, const BillRules& rules) const;
};

// The stays of T_KVX_RIYOU matching `where` (columns named with the table) in the order of
// `orderBy` (the same), with their guest's name and every line of T_KVX_MEISAI matching
// `lineWhere` (plain column names) — a condition that holds at least every line of those
// stays. Nullopt when a query failed or a line's amount is beyond money (the user was told).
std::optional<QList<StayLines>> ReadStayLines(const BillMasters& masters, const QString& where,
                                              const QString& lineWhere, const QString& orderBy);

// The stays of T_KVX_RIYOU matching `where` (columns named with the table) in the order of
// `orderBy` (the same), each with its bills from the lines of T_KVX_MEISAI matching
// `lineWhere` (plain column names) — a condition that holds at least every line of those
// stays; a stay without lines has none. Nullopt when a query failed or a figure does not fit
// in money (the user was told).
std::optional<QList<StayBills>> ReadStayBills(const BillMasters& masters, const QString& where,
                                              const QString& lineWhere, const QString& orderBy);

// The receipts of the lines matching `where` (a condition on T_KVX_MEISAI), each with whether
// it holds a lodging line: the issued ones, and the open ones too with `withOpen`. Nullopt
// when the query failed.
std::optional<QList<ReceiptGroup>> ReadReceiptGroups(const QString& where, bool withOpen);

} // namespace kvx
