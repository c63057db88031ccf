// The daily sales report (日次売上集計表): every charge line of the stays checking out on one
// date, grouped by item class with a subtotal per class; then what the day's bills collected
// besides (consumption tax, service charge, bath tax), the day's total, and the sum of the
// day's receipts, so the report reconciles with the cash.
#pragma once

#include "billing/stay_bills.h"
#include "reports/report_printing.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace kvx {

inline const QString kDailySalesTemplate = QStringLiteral("日次売上集計表.xlsx");

// The date text as the print button checks it: the date, or the message.
std::variant<QDate, QString> dailyDateFromText(const QString& text);

struct DailyLine {
    QString itemClass; // KBN "1" to "4"
    QString itemName;
    Currency quantity; // exact: half a portion is 0.5
    Currency unitPrice;
    Currency amount; // unit price × quantity, exact, as the line's bill has it
};

// The lines of the stays checking out on `date`, by class and item; a line whose item is
// gone from the master is kept, named by its number as the receipt names it.
// Nullopt when the query failed or a stored price is beyond money (the user has been told).
std::optional<QList<DailyLine>> readDailyLines(QDate date);

// The bills of the stays checking out on `date`; nullopt when they could not be read (the
// user has been told).
std::optional<QList<StayBills>> readDailyBills(QDate date, const BillMasters& masters);

// Nullopt when a figure does not fit in money (the user has been told).
std::optional<ReportSheet> dailySalesSheet(QDate date, const QList<DailyLine>& lines,
                                           const QList<StayBills>& bills);

// The report of the date read and laid out; nullopt when there is nothing to print or it
// could not be made (the user has been told either way).
std::optional<ReportSheet> readDailySalesSheet(QDate date);

} // namespace kvx
