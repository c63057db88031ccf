#include "journal/journal_entries.h"

#include "billing/bill_masters.h"
#include "keys/stay_key.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QMap>
#include <algorithm>

namespace kvx {

namespace posting {

QString lodgingTax(const QString& authority) {
    return kLodgingTax + u'.' + authority;
}

QString payment(int method) {
    return kPayment + u'.' + QString::number(method);
}

} // namespace posting

namespace {

// A line of `amount` on its side, or on the other one when it is negative; none for zero.
void post(JournalEntry& entry, bool debit, const QString& key, Currency amount, Currency tax = {},
          int rate = 0, bool reduced = false, const QString& label = {}) {
    if (amount == Currency())
        return;
    if (amount < Currency()) {
        debit = !debit;
        amount = -amount;
        tax = -tax;
    }
    entry.lines.append({debit, key, amount, tax, rate, reduced, label});
}

// The standard rate's tax shared between the sales and the service charge by their bases,
// so that the two add up to the tax printed.
Currency serviceShare(Currency tax, Currency service, Currency base) {
    if (base == Currency())
        return {};
    // In floating point only to choose: the share is checked to lie within the tax.
    const qint64 share =
        qint64(double(tax.roundedYen()) * double(service.roundedYen()) / double(base.roundedYen()));
    return Currency::fromYen(std::clamp<qint64>(share, 0, tax.roundedYen()));
}

QString periodCondition(QDate from, QDate to) {
    const QString start = JetDateLiteral(from), end = JetDateLiteral(to.addDays(1));
    return QStringLiteral("(ISSUED >= ") + start + QStringLiteral(" AND ISSUED < ") + end +
           QStringLiteral(") OR (VOIDED >= ") + start + QStringLiteral(" AND VOIDED < ") + end +
           u')';
}

struct RegisterFacts {
    QString addressee;
    QDateTime voided;
    bool figures = false;
};

std::optional<QHash<qint64, RegisterFacts>> readRegisterFacts(const QString& condition) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT SERIALNO, ADDRESSEE, VOIDED, FIGURES FROM "
                                   "T_KVX_RECEIPT WHERE ") +
                    condition);
    if (!r)
        return std::nullopt;
    QHash<qint64, RegisterFacts> facts;
    for (; !r->eof(); r->moveNext()) {
        const Variant voided = r->field(u"VOIDED").value;
        facts.insert(NullToDefault(r->field(u"SERIALNO")).toInt64(),
                     {fieldText(*r, u"ADDRESSEE"), voided.isNull() ? QDateTime() : voided.toDate(),
                      NullToDefault(r->field(u"FIGURES")).toInt64() == 1});
    }
    closeRecords(r);
    return facts;
}

} // namespace

QString EntryDescription(qint64 serial, const QString& addressee) {
    QString text = ReceiptSerialText(serial);
    if (!addressee.trimmed().isEmpty())
        text += u' ' + addressee.trimmed() + u'様';
    return text;
}

std::variant<JournalEntry, QString> ReceiptEntry(const PostedReceipt& receipt,
                                                 const TaxRates& rates) {
    const Bill& b = receipt.issued.bill;
    JournalEntry entry;
    entry.date = receipt.issued.issued.date();
    entry.serial = receipt.issued.serial;
    entry.description = EntryDescription(entry.serial, receipt.addressee);

    // A receipt registered before its payment was kept was paid in cash.
    const PaymentChoice payment =
        receipt.payment.isEmpty()
            ? PaymentChoice{{kCashMethod, QStringLiteral("現金"), b.grandTotal}}
            : receipt.payment;
    Currency paid;
    for (const PaymentPart& part : payment) {
        paid += part.amount.value_or(Currency());
        post(entry, true, posting::payment(part.method), part.amount.value_or(Currency()));
    }
    if (paid != b.grandTotal)
        return ReceiptSerialText(entry.serial) +
               QStringLiteral(" の支払金額の合計が領収金額と一致しないため、仕訳を作れません。");
    post(entry, true, posting::kDeposit, -b.coupons());

    const Currency standardSales = b.taxable - b.taxableReduced;
    const Currency serviceTax = serviceShare(b.taxStandard, b.service, b.standardBase);
    post(entry, false, posting::kSalesStandard, standardSales + b.taxStandard - serviceTax,
         b.taxStandard - serviceTax, rates.standard);
    post(entry, false, posting::kSalesReduced, b.taxableReduced + b.taxReduced, b.taxReduced,
         rates.reduced, true);
    post(entry, false, posting::kSalesNonTaxable, b.nonTaxable);
    post(entry, false, posting::kService, b.service + serviceTax, serviceTax, rates.standard);
    post(entry, false, posting::kAdvance, b.advances);
    post(entry, false, posting::kBathTax, b.bathTax);
    Currency byAuthority;
    for (const LodgingTaxCharge& charge : b.lodging.charges) {
        byAuthority += charge.amount;
        post(entry, false, posting::lodgingTax(charge.code), charge.amount, {}, 0, false,
             charge.name);
    }
    // What the register kept without its authority still goes to the 宿泊税 held.
    post(entry, false, posting::kLodgingTax, b.lodgingTax - byAuthority);
    return entry;
}

JournalEntry ReversedEntry(const JournalEntry& entry, QDate day) {
    JournalEntry reversed = entry;
    reversed.date = day;
    reversed.reversal = true;
    reversed.description = QStringLiteral("取消 ") + entry.description;
    for (JournalLine& line : reversed.lines)
        line.debit = !line.debit;
    return reversed;
}

JournalEntry WithTaxApart(const JournalEntry& entry) {
    JournalEntry apart = entry;
    apart.lines.clear();
    QList<JournalLine> taxLines;
    for (JournalLine line : entry.lines) {
        if (line.tax != Currency()) {
            auto same = std::find_if(taxLines.begin(), taxLines.end(), [&](const JournalLine& t) {
                return t.debit == line.debit && t.rate == line.rate && t.reduced == line.reduced;
            });
            if (same == taxLines.end())
                taxLines.append(
                    {line.debit, posting::kTax, line.tax, line.tax, line.rate, line.reduced, {}});
            else {
                same->amount += line.tax;
                same->tax += line.tax;
            }
            line.amount -= line.tax;
            line.tax = {}; // the rate stays: the sale is still taxed at it
        }
        if (line.amount != Currency())
            apart.lines.append(line);
    }
    apart.lines += taxLines;
    return apart;
}

QList<JournalEntry> DaySummaries(const QList<JournalEntry>& entries) {
    QList<JournalEntry> days;
    for (qsizetype i = 0; i < entries.size();) {
        const QDate day = entries[i].date;
        JournalEntry summary;
        summary.date = day;
        // Debits positive, in the order the accounts first appear.
        QList<JournalLine> net;
        int issued = 0, voided = 0;
        for (; i < entries.size() && entries[i].date == day; ++i) {
            (entries[i].reversal ? voided : issued) += 1;
            for (const JournalLine& line : entries[i].lines) {
                const Currency sign = line.debit ? line.amount : -line.amount;
                const Currency tax = line.debit ? line.tax : -line.tax;
                auto same = std::find_if(net.begin(), net.end(), [&](const JournalLine& n) {
                    return n.posting == line.posting && n.rate == line.rate &&
                           n.reduced == line.reduced;
                });
                if (same == net.end())
                    net.append(
                        {true, line.posting, sign, tax, line.rate, line.reduced, line.label});
                else {
                    same->amount += sign;
                    same->tax += tax;
                }
            }
        }
        for (const JournalLine& n : net)
            post(summary, true, n.posting, n.amount, n.tax, n.rate, n.reduced, n.label);
        std::stable_sort(
            summary.lines.begin(), summary.lines.end(),
            [](const JournalLine& a, const JournalLine& b) { return a.debit > b.debit; });
        summary.description = QStringLiteral("領収書 %1件").arg(issued);
        if (voided > 0)
            summary.description += QStringLiteral("・取消 %1件").arg(voided);
        if (!summary.lines.isEmpty())
            days.append(summary);
    }
    return days;
}

std::optional<std::pair<Currency, Currency>> EntrySides(const JournalEntry& entry) {
    Currency debits, credits;
    for (const JournalLine& line : entry.lines) {
        if (!(line.debit ? debits : credits).add(line.amount))
            return std::nullopt;
    }
    return std::pair(debits, credits);
}

std::optional<std::variant<QList<JournalEntry>, QString>>
ReadJournalEntries(QDate from, QDate to, const JournalOptions& options) {
    const QString condition = periodCondition(from, to);
    const std::optional<QHash<qint64, RegisterFacts>> facts = readRegisterFacts(condition);
    if (!facts)
        return std::nullopt;
    QList<qint64> withoutFigures;
    for (auto it = facts->cbegin(); it != facts->cend(); ++it) {
        if (!it->figures)
            withoutFigures.append(it.key());
    }
    if (!withoutFigures.isEmpty()) {
        std::sort(withoutFigures.begin(), withoutFigures.end());
        return std::variant<QList<JournalEntry>, QString>(
            ReceiptSerialText(withoutFigures.first()) +
            QStringLiteral(" は金額の内訳が記録される前に発行された領収書のため、仕訳を作れ"
                           "ません。"));
    }
    const std::optional<BillMasters> masters = ReadBillMasters();
    const auto bills = masters ? ReadRegisteredBills(condition) : std::nullopt;
    const auto payments =
        bills ? ReadPayments(QStringLiteral("SERIALNO IN (SELECT SERIALNO FROM T_KVX_RECEIPT "
                                            "WHERE ") +
                             condition + u')')
              : std::nullopt;
    if (!payments)
        return std::nullopt;
    const TaxRates rates{int(masters->rules.taxRate.roundedYen()),
                         int(masters->rules.reducedRate.roundedYen())};
    // Each entry with the moment it stands for, so a void comes before the receipt issued
    // again for it the same day.
    QList<std::pair<QDateTime, JournalEntry>> timed;
    for (const IssuedBill& bill : *bills) {
        const RegisterFacts fact = facts->value(bill.serial);
        const auto entry =
            ReceiptEntry({bill, fact.addressee, payments->value(bill.serial)}, rates);
        if (const QString* problem = std::get_if<QString>(&entry))
            return std::variant<QList<JournalEntry>, QString>(*problem);
        const JournalEntry& issuedEntry = std::get<JournalEntry>(entry);
        if (bill.issued.date() >= from && bill.issued.date() <= to)
            timed.append({bill.issued, issuedEntry});
        if (fact.voided.isValid() && fact.voided.date() >= from && fact.voided.date() <= to)
            timed.append({fact.voided, ReversedEntry(issuedEntry, fact.voided.date())});
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<JournalEntry> entries;
    for (const auto& [when, entry] : timed)
        entries.append(entry);
    if (options.daySummary)
        entries = DaySummaries(entries);
    return std::variant<QList<JournalEntry>, QString>(entries);
}

} // namespace kvx
