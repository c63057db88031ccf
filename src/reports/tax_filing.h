// The monthly filing figures of the two local taxes the inn collects for others: 宿泊税 per
// authority and price tier, and 入湯税 per amount, each with a table per day and the month's
// totals — taxable persons (person-nights for 宿泊税), exempt persons by reason, tax — as the
// filing forms ask (課税人員, 免税人員, 税額). The stays counted are those checking out in the
// month, each on its check-out day, with every bill of theirs (issued or open), so the
// figures are what the bills charged.
#pragma once

#include "billing/stay_bills.h"
#include "reports/report_printing.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <variant>

namespace kvx {

inline const QString kLodgingTaxFilingTemplate = QStringLiteral("宿泊税申告集計表.xlsx");
inline const QString kBathTaxFilingTemplate = QStringLiteral("入湯税申告集計表.xlsx");

struct FilingFigures {
    Currency taxable;
    Currency exemptChild; // children
    Currency exemptOther; // school trips (宿泊税), day use (入湯税)
    Currency tax;
    [[nodiscard]] bool add(const FilingFigures& other);
};

struct FilingTier {
    QString label; // "6,000円以上20,000円未満　400円", "2%", "150円"
    FilingFigures figures;
};

// One authority's figures for the month.
struct FilingSection {
    QString title;
    QList<FilingTier> tiers;
    QMap<int, FilingFigures> days; // by day of the month
    FilingFigures total;           // its tax is what the bills charged
};

struct TaxFiling {
    QDate month; // its first day
    QList<FilingSection> sections;
};

// "yyyy/mm" as a month's first day, or the message.
std::variant<QDate, QString> filingMonthFromText(const QString& text);

// The bills of the stays checking out in the month (its first day given); nullopt when they
// could not be read (the user has been told).
std::optional<QList<StayBills>> ReadFilingMonthBills(QDate month, const BillMasters& masters);

// Pure: the figures of `stays` (their bills computed with `rules`).
std::optional<TaxFiling> LodgingTaxFiling(QDate month, const QList<StayBills>& stays,
                                          const LodgingTaxRules& rules);
std::optional<TaxFiling> BathTaxFiling(QDate month, const QList<StayBills>& stays);

// Read and computed; nullopt when it could not be (the user has been told), or when nothing
// is to be filed (no authority in force, no stay checked out in the month — told too).
std::optional<TaxFiling> ReadLodgingTaxFiling(QDate month);
std::optional<TaxFiling> ReadBathTaxFiling(QDate month);

// The sheet: B2 the month, D2 what decides the day; from row 5 each section's title, its
// tiers and month total, then a line per day of the month and the total again. Columns: A
// label, B taxable, C exempt children, D exempt other, E tax.
ReportSheet TaxFilingSheet(const TaxFiling& filing);

} // namespace kvx
