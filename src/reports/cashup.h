// The day's close (精算表): every receipt issued on one day in the order issued, and every
// receipt voided that day as a line taking it back, whatever the stays' dates; then the day's
// takings per payment method, the cash that belongs in the drawer and the total of the
// receipts issued less those voided. Read from the receipt register and its payment rows, so
// the sheet shows what was printed and paid, not what the stays say today.
#pragma once

#include "billing/receipt_payments.h"
#include "reports/report_printing.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

inline const QString kCashUpTemplate = QStringLiteral("精算表.xlsx");

struct CashUpLine {
    enum class Kind { Issued, Reissued, Voided };
    Kind kind = Kind::Issued;
    qint64 serial = 0;
    QDateTime time; // when issued, or for a void when voided
    QString addressee;
    Currency amount;       // the receipt's total; minus it for a void
    PaymentChoice payment; // as stored, negated for a void; empty when none was recorded
};

struct CashUpDay {
    QDate date;
    QList<CashUpLine> lines;      // by time, then serial; an issue before its void
    QList<PaymentMethod> methods; // the inn's list today, which names the totals
};

// The receipts issued or voided on `date`. Nullopt when the register could not be read or a
// stored total is beyond money (the user has been told).
std::optional<CashUpDay> ReadCashUpDay(QDate date);

// The sheet: B2 the date; from row 4 one line per receipt or void (A serial, B time, C what
// happened, D addressee, E amount, F payment), then the totals per method, the drawer's cash
// and the day's total in D and E. Nullopt when a total does not fit in money (told).
std::optional<ReportSheet> CashUpSheet(const CashUpDay& day);

// Read and laid out; nullopt when there is nothing to print or it could not be made (the
// user has been told either way).
std::optional<ReportSheet> ReadCashUpSheet(QDate date);

} // namespace kvx
