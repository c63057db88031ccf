#include "reports/tax_filing.h"

#include "billing/bill_masters.h"
#include "keys/stay_key.h"
#include "messages/message_box.h"
#include "values/jet_date.h"

#include <algorithm>

namespace kvx {

namespace {

QString yenText(Currency amount) {
    QString digits = QString::number(amount.roundedYen());
    for (qsizetype i = digits.size() - 3; i > 0 && digits[i - 1].isDigit(); i -= 3)
        digits.insert(i, u',');
    return digits;
}

QString tierLabel(const LodgingTaxRule& rule, bool withPeriod) {
    QString price;
    if (rule.lower != Currency() || rule.upper) {
        if (rule.lower != Currency())
            price += yenText(rule.lower) + QStringLiteral("円以上");
        if (rule.upper)
            price += yenText(*rule.upper) + QStringLiteral("円未満");
        price += QStringLiteral("　");
    }
    const QString tax =
        rule.amount ? yenText(*rule.amount) + QStringLiteral("円")
                    : QStringLiteral("税率") + rule.rate.value_or(Currency()).toString() + u'%';
    QString period;
    if (withPeriod) {
        period =
            QStringLiteral("（") +
            (rule.from.isValid() ? rule.from.toString(QStringLiteral("yyyy/MM/dd")) : QString()) +
            QStringLiteral("〜") +
            (rule.to.isValid() ? rule.to.toString(QStringLiteral("yyyy/MM/dd")) : QString()) +
            QStringLiteral("）");
    }
    return price + tax + period;
}

Currency cutToYen(Currency amount) {
    return Currency::fromUnits(amount.units() - amount.units() % Currency::kUnitsPerYen);
}

std::nullopt_t tooLarge() {
    return TellAmountTooLarge();
}

std::optional<TaxFiling> nothingToFile() {
    showMessage(QStringLiteral("印刷するデータが存在しませんでした。"), MsgButtons::Ok,
                MsgIcon::Exclamation);
    return std::nullopt;
}

} // namespace

std::optional<QList<StayBills>> ReadFilingMonthBills(QDate month, const BillMasters& masters) {
    const QString first = month.toString(QStringLiteral("#yyyy/MM/dd#"));
    const QString last = month.addMonths(1).addDays(-1).toString(QStringLiteral("#yyyy/MM/dd#"));
    return ReadStayBills(masters,
                         QStringLiteral("T_KVX_RIYOU.CKODATE >= ") + first +
                             QStringLiteral(" AND T_KVX_RIYOU.CKODATE <= ") + last,
                         QStringLiteral("CKODATE >= ") + first +
                             QStringLiteral(" AND CKODATE <= ") + last,
                         QStringLiteral("T_KVX_RIYOU.CKODATE, T_KVX_RIYOU.ID"));
}

bool FilingFigures::add(const FilingFigures& other) {
    FilingFigures next = *this;
    const bool fits = next.taxable.add(other.taxable) && next.exemptChild.add(other.exemptChild) &&
                      next.exemptOther.add(other.exemptOther) && next.tax.add(other.tax);
    if (fits)
        *this = next;
    return fits;
}

std::variant<QDate, QString> filingMonthFromText(const QString& text) {
    const QDate month = ParseEntryMonth(text);
    if (!month.isValid())
        return QStringLiteral("対象年月が未入力か不正な値です。");
    return month;
}

std::optional<TaxFiling> LodgingTaxFiling(QDate month, const QList<StayBills>& stays,
                                          const LodgingTaxRules& rules) {
    TaxFiling filing{month, {}};
    // The authorities in force, then any an issued receipt of the month was charged for
    // although the inn collects for it no more.
    QStringList authorities = rules.authorities;
    for (const StayBills& stay : stays) {
        for (const ReceiptBill& receipt : stay.receipts) {
            for (const LodgingTaxCharge& charge : receipt.bill.lodging.charges) {
                if (!authorities.contains(charge.code, Qt::CaseInsensitive))
                    authorities.append(charge.code);
            }
        }
    }
    for (const QString& code : authorities) {
        FilingSection section;
        section.title = code;
        QList<std::pair<LodgingTaxRule, FilingFigures>> tiers;
        for (const StayBills& stay : stays) {
            FilingFigures day;
            for (const ReceiptBill& receipt : stay.receipts) {
                for (const LodgingTaxNight& part : receipt.bill.lodging.nights) {
                    const LodgingTaxRule& rule = part.rule;
                    if (rule.code.compare(code, Qt::CaseInsensitive) != 0)
                        continue;
                    section.title = rule.name;
                    FilingFigures figures;
                    switch (part.status) {
                    case LodgingTaxStatus::Taxable:
                        figures.taxable = part.personNights;
                        figures.tax = part.tax;
                        break;
                    case LodgingTaxStatus::ExemptChild:
                        figures.exemptChild = part.personNights;
                        break;
                    case LodgingTaxStatus::ExemptStay:
                        figures.exemptOther = part.personNights;
                        break;
                    }
                    auto tier = std::find_if(tiers.begin(), tiers.end(), [&](const auto& known) {
                        return known.first.sameTier(rule);
                    });
                    if (tier == tiers.end())
                        tier = tiers.insert(tiers.end(), {rule, FilingFigures()});
                    if (!tier->second.add(figures))
                        return tooLarge();
                    figures.tax = Currency(); // the day's tax is what the bills charged
                    if (!day.add(figures))
                        return tooLarge();
                }
                for (const LodgingTaxCharge& charge : receipt.bill.lodging.charges) {
                    if (charge.code.compare(code, Qt::CaseInsensitive) == 0 &&
                        !day.tax.add(charge.amount))
                        return tooLarge();
                }
            }
            if (!section.days[stay.checkOut.day()].add(day) || !section.total.add(day))
                return tooLarge();
        }
        std::stable_sort(tiers.begin(), tiers.end(),
                         [](const auto& a, const auto& b) { return a.first.listsBefore(b.first); });
        QList<qint64> periods;
        for (const auto& [rule, figures] : tiers) {
            if (!periods.contains(rule.from.toJulianDay()))
                periods.append(rule.from.toJulianDay());
        }
        for (const auto& [rule, tierFigures] : tiers) {
            FilingFigures figures = tierFigures;
            figures.tax = cutToYen(figures.tax);
            section.tiers.append({tierLabel(rule, periods.size() > 1), figures});
        }
        filing.sections.append(section);
    }
    return filing;
}

std::optional<TaxFiling> BathTaxFiling(QDate month, const QList<StayBills>& stays) {
    FilingSection section;
    section.title = QStringLiteral("入湯税");
    QMap<qint64, FilingFigures> amounts; // by the amount per person, in units
    // A bill keeps its exempt persons as counts only, in no band: they get a row of their own,
    // so the rows add up to the month's total.
    FilingFigures exempt;
    for (const StayBills& stay : stays) {
        FilingFigures day;
        for (const ReceiptBill& receipt : stay.receipts) {
            const Bill& bill = receipt.bill;
            for (const BathTaxEntry& entry : bill.bathTaxEntries) {
                FilingFigures figures;
                figures.taxable = entry.count;
                figures.tax = entry.total;
                if (!amounts[entry.amount.units()].add(figures))
                    return tooLarge();
            }
            FilingFigures figures;
            for (const BathTaxEntry& entry : bill.bathTaxEntries)
                figures.taxable += entry.count;
            figures.exemptChild = bill.bathTaxChildrenExempt;
            figures.exemptOther = bill.bathTaxDayUseExempt;
            figures.tax = bill.bathTax;
            if (!day.add(figures) ||
                !exempt.add({{}, bill.bathTaxChildrenExempt, bill.bathTaxDayUseExempt, {}}))
                return tooLarge();
        }
        if (!section.days[stay.checkOut.day()].add(day) || !section.total.add(day))
            return tooLarge();
    }
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        section.tiers.append(
            {QStringLiteral("1人") + yenText(Currency::fromUnits(it.key())) + QStringLiteral("円"),
             it.value()});
    if (exempt.exemptChild != Currency() || exempt.exemptOther != Currency())
        section.tiers.append({QStringLiteral("免除"), exempt});
    return TaxFiling{month, {section}};
}

std::optional<TaxFiling> ReadLodgingTaxFiling(QDate month) {
    const std::optional<BillMasters> masters = ReadBillMasters();
    if (!masters)
        return std::nullopt;
    if (!masters->rules.lodgingTax.inForce()) {
        showMessage(QStringLiteral("宿泊税を徴収する地域が設定されていません。"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return std::nullopt;
    }
    const std::optional<QList<StayBills>> stays = ReadFilingMonthBills(month, *masters);
    if (!stays)
        return std::nullopt;
    if (stays->isEmpty())
        return nothingToFile();
    return LodgingTaxFiling(month, *stays, masters->rules.lodgingTax);
}

std::optional<TaxFiling> ReadBathTaxFiling(QDate month) {
    const std::optional<BillMasters> masters = ReadBillMasters();
    if (!masters)
        return std::nullopt;
    const std::optional<QList<StayBills>> stays = ReadFilingMonthBills(month, *masters);
    if (!stays)
        return std::nullopt;
    if (stays->isEmpty())
        return nothingToFile();
    return BathTaxFiling(month, *stays);
}

ReportSheet TaxFilingSheet(const TaxFiling& filing) {
    ReportSheet sheet;
    SheetCells& cells = sheet.cells;
    const auto put = [&](char column, int row, const Variant& value) {
        cells.append({QString(QLatin1Char(column)) + QString::number(row), value});
    };
    const auto figures = [&](int row, const QString& label, const FilingFigures& f) {
        put('A', row, Variant::fromString(label));
        put('B', row, Variant::fromCurrency(f.taxable));
        put('C', row, Variant::fromCurrency(f.exemptChild));
        put('D', row, Variant::fromCurrency(f.exemptOther));
        put('E', row, Variant::fromCurrency(f.tax));
    };
    put('B', 2, Variant::fromString(filing.month.toString(QStringLiteral("yyyy年M月分"))));
    put('D', 2, Variant::fromString(QStringLiteral("チェックアウト日で集計")));
    int r = 5;
    const int days = filing.month.daysInMonth();
    for (const FilingSection& section : filing.sections) {
        put('A', r++, Variant::fromString(QStringLiteral("■ ") + section.title));
        for (const FilingTier& tier : section.tiers)
            figures(r++, tier.label, tier.figures);
        figures(r++, QStringLiteral("月計"), section.total);
        ++r;
        for (int day = 1; day <= days; ++day)
            figures(r++, QStringLiteral("%1日").arg(day), section.days.value(day));
        figures(r++, QStringLiteral("合計"), section.total);
        ++r;
    }
    sheet.framedRange = QStringLiteral("A4:E%1").arg(r - 2);
    return sheet;
}

} // namespace kvx
