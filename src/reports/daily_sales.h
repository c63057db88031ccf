// The daily sales report (日次売上集計表): every charge line of the stays checking out on one
// date, grouped by item class with a subtotal per class, the consumption tax on the bill's
// taxable use (T: classes "1" and "2" not marked non-taxable) and the day's total.
#pragma once

#include "reports/bill_sums.h"
#include "reports/report_printing.h"
#include "values/currency.h"
#include "zulcom/invoice_settings.h"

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
    double quantity = 0;
    Currency unitPrice;
    qint32 kazei = 0;
    bool reduced = false; // taxable use charged at the reduced rate
};

// The lines of the stays checking out on `date`, by class and item; a line whose item is
// gone from the master is kept, named by its number and taxed as the receipt taxes it.
// Nullopt when the query failed or a stored price is beyond money (the user has been told).
std::optional<QList<DailyLine>> readDailyLines(QDate date);

// The tax is on the day's T, each rate's part cut on its own. Nullopt when a figure does not
// fit in money (the user has been told).
std::optional<ReportSheet> dailySalesSheet(QDate date, const QList<DailyLine>& lines,
                                           const TaxRates& rates);

} // namespace kvx
