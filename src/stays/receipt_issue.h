// Issuing receipts: the statements of a stay rendered together in one LibreOffice run, kept
// as a PDF under output/receipts, marked as receipted in one transaction, and sent to the
// printer as one job; and the re-issue that returns a stay's receipted lines to open.
#pragma once

#include "stays/statement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

// Receipt numbers with open lines in the stay, ascending; nullopt when the query failed.
std::optional<QList<int>> OpenReceiptNumbers(const StayKey& stay);

class Workbook;
class Worksheet;

// Opens the statements' template into `book` and fills a fresh copy of its form for each
// sheet of each statement (with PRINTER 0 each statement twice, the second as the inn's
// copy); `pages` gets the filled sheets in order. False with the user told why.
bool FillStatementWorkbook(Workbook& book, const QList<Statement>& statements,
                           QList<const Worksheet*>& pages);

// Renders the statements' sheets (with PRINTER 0 each statement twice, the second as the
// inn's copy) from fresh copies of the template into one PDF in one run. Returns the PDF's
// path; empty when it could not be produced (the user was told why).
QString RenderStatements(const QList<Statement>& statements);

// The folder of the issued receipts' PDFs: <application folder>/output/receipts.
QString ReceiptArchiveFolder();
// Moves a rendered PDF into the archive under a name holding the guest, the check-in date,
// the receipt numbers and the issue time ("000012_20261211_No1-2_<time>.pdf"); the receipts of
// several stays (a bulk print) under "一括_<check-out day>_<guests>_<time>.pdf". The new path;
// empty when it could not be moved.
QString ArchiveReceiptPdf(const QString& pdf, const QList<Statement>& statements);

// In one transaction: the open lines of each statement's receipt number receipted today,
// the stay's KINGAKU raised by the statements' charges, the open lines renumbered so that
// the lowest open number is 1. False when anything failed (nothing of it is kept).
bool MarkStatementsIssued(const StayKey& stay, const QList<Statement>& statements, QDate today);

// Issues the statements the clerk was shown (of one stay or of several, a bulk print), each
// paid as `payment` says (empty: in cash; a split only for a single statement). Decided in one
// transaction with the register's counter held first: the statements are read again there;
// one whose lines another terminal issued meanwhile is left out ("他の端末で発行済みです。"
// when none is left, nothing written), one changed otherwise stops the issue. Each statement
// issued gets the next serial number and the voided receipt it replaces, is dated today,
// rendered with the others, archived, registered with its figures and payment, its lines
// marked, KINGAKU raised and the open lines renumbered. The archived PDF's path; empty when
// nothing was issued (the user was told, and no PDF is left). `serials`, when given, gets the
// serial numbers issued, in the statements' order.
QString IssueStatements(const QList<Statement>& shown, const PaymentChoice& payment = {},
                        QList<qint64>* serials = nullptr);

// The statements of the receipts `numbers` of the stay, from its open lines; nullopt when one
// could not be computed (the user was told).
std::optional<QList<Statement>> StayStatements(const StayKey& stay, const QList<int>& numbers);

// Issues the receipts `numbers` of the stay: computed, rendered, archived, marked, printed on
// `printer` (the default when empty). False when nothing was issued. A printer that refuses
// the job does not undo the issue: the archived PDF is the receipt, and the user is told.
bool IssueStayReceipts(const StayKey& stay, const QList<int>& numbers, const QString& printer,
                       const PaymentChoice& payment = {});

// The stays checking out on the day that still have open lines, in guest order; nullopt when
// the query failed.
std::optional<QList<StayKey>> StaysCheckingOutWithOpenLines(QDate day);

// The bulk print of a day: the statements of every open receipt number of the stays checking
// out on `checkOut`, in guest order; nullopt when one could not be computed.
std::optional<QList<Statement>> DayStatements(QDate checkOut);

// Issues them all in one transaction, each paid in full by `payment`'s one method, and
// prints them as one job. False when nothing was issued ("印刷するデータがありません。"
// when there was nothing to issue).
bool IssueDayReceipts(QDate checkOut, const QString& printer, const PaymentChoice& payment);

// Every receipted line of the stay open again, KINGAKU lowered by what their printing added
// (classes 1 to 3) and the stay's receipts voided in the register, in one transaction.
bool RevertStayReceipts(const StayKey& stay);

} // namespace kvx
