// The register of issued receipts (領収書発行控え): one row per receipt issued, with its serial
// number — unique in the inn, never reused, without gaps in the order issued — its figures
// as printed, the archived PDF and its SHA-256, and who issued it; a receipt reopened by the
// re-issue is marked voided, never deleted. Kept whatever happens to the stay or guest.
#pragma once

#include "billing/issued_bills.h"
#include "stays/statement.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

class SaveTransaction;

struct RegisteredReceipt {
    qint64 serial = 0;
    QDateTime issued;
    StayKey stay;
    int receipt = 0;
    QString addressee;
    Currency baseStandard; // at the standard rate, the service charge included
    Currency taxStandard;
    Currency baseReduced;
    Currency taxReduced;
    Currency nonTaxable;
    Currency service;
    Currency bathTax;
    Currency lodgingTax; // 宿泊税 of every authority
    Currency total;
    QString pdfName; // in the receipt archive folder
    QString pdfSha256;
    QString staff;
    qint64 replaces = 0; // the voided receipt this one was issued again for
    QDateTime voided;    // invalid while it stands
    QString voidStaff;
    qint64 replacedBy = 0; // the receipt issued again for this voided one; 0 for none
    QString chain;         // its chain value; empty for a row issued before the chain began
};

// What a copy of the receipt is stamped with besides "控え（再印刷）": "無効" for a voided one,
// with the serial that replaced it ("無効（No.000002 で再発行）"); empty while it stands.
QString VoidedReceiptMark(const RegisteredReceipt& receipt);

// Inside the open `transaction`, first of an issue: the last serial given, with the counter
// held until the transaction ends, so a second terminal issuing at the same moment waits for
// this one and then sees what it marked. A counter below the highest serial registered is
// refused (it would give a number twice); a missing counter row is made again after the
// highest. Nullopt when it failed (the transaction is rolled back and the user told).
std::optional<qint64> LockReceiptCounter(SaveTransaction& transaction);
// The first of `count` serials after `last` (as LockReceiptCounter gave it), taken: a
// rolled-back issue leaves no gap.
std::optional<qint64> TakeReceiptSerials(SaveTransaction& transaction, qint64 last, int count);
// Both in one step.
std::optional<qint64> ReserveReceiptSerials(SaveTransaction& transaction, int count);
// What a counter behind the register is told with.
QString CounterBehindMessage(qint64 counter, qint64 highest);

// The voided receipts of the stay not issued again yet, by receipt number (the lowest serial
// of a number first); what a receipt printed now for the stay replaces.
std::optional<QHash<int, qint64>> ReceiptsToReplace(const StayKey& stay);

// Inside the open `transaction`: one register row per statement (its serial and the serial it
// replaces are the statement's), all in the PDF `pdfName` whose SHA-256 is `sha256`, with the
// statement's figures, details and payment, and chained to the row before it.
bool RegisterReceipts(SaveTransaction& transaction, const QList<Statement>& statements,
                      const QString& pdfName, const QString& sha256, const QDateTime& issued);

// Inside the open `transaction`: the stay's standing receipts marked voided now, by the
// staff member logged in.
bool VoidStayReceipts(SaveTransaction& transaction, const StayKey& stay, const QDateTime& when);

// A search of the register; every part that is set must hold.
struct ReceiptSearch {
    QDate from; // issue date, inclusive
    QDate to;
    std::optional<Currency> minTotal;
    std::optional<Currency> maxTotal;
    QString addressee; // part of the name, without regard to width or kana kind
};
// In serial order; nullopt when the query failed (the user was told).
std::optional<QList<RegisteredReceipt>> FindReceipts(const ReceiptSearch& search);
// The rows matching `condition` (columns of T_KVX_RECEIPT, unprefixed), in serial order.
std::optional<QList<RegisteredReceipt>> ReadRegisterRows(const QString& condition);

// The SHA-256 of a file as lower-case hex; empty when it cannot be read.
QString FileSha256(const QString& path);

// The archived receipt PDFs that no register row names — left by a run killed between the
// PDF and its register row — moved into the archive's "unissued" folder, when they are more
// than ten minutes old. Returns how many; nullopt when the register could not be read.
std::optional<int> SetAsideUnissuedReceipts();

} // namespace kvx
