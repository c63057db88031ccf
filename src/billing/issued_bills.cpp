#include "billing/issued_bills.h"

#include "billing/bill_masters.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

#include <QHash>
#include <QTime>

namespace kvx {

namespace {

QString money(Currency amount) {
    return ToSqlLiteral(Variant::fromCurrency(amount));
}

QString optionalMoney(const std::optional<Currency>& amount) {
    return amount ? money(*amount) : QStringLiteral("NULL");
}

QString dateOrNull(QDate date) {
    return date.isValid() ? ToSqlLiteral(Variant::fromDate(QDateTime(date, QTime(0, 0))))
                          : QStringLiteral("NULL");
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

Currency moneyOf(const RecordSet& r, QStringView name) {
    return NullToDefault(r.field(name)).toCurrency();
}

std::optional<Currency> optionalMoneyOf(const RecordSet& r, QStringView name) {
    const Variant value = r.field(name).value;
    return value.isNull() ? std::nullopt : std::optional(value.toCurrency());
}

qint64 intOf(const RecordSet& r, QStringView name) {
    return NullToDefault(r.field(name)).toInt64();
}

QDate dateOf(const RecordSet& r, QStringView name) {
    const Variant value = r.field(name).value;
    return value.isNull() ? QDate() : value.toDate().date();
}

// The 宿泊税 shares summed by tier and status: what the filing counts, without the nights.
QList<LodgingTaxNight> sharesByTier(const QList<LodgingTaxNight>& nights) {
    QList<LodgingTaxNight> tiers;
    for (const LodgingTaxNight& part : nights) {
        auto known = std::find_if(tiers.begin(), tiers.end(), [&](const LodgingTaxNight& t) {
            return t.status == part.status && t.rule.sameTier(part.rule);
        });
        if (known == tiers.end()) {
            tiers.append({QDate(), part.rule, part.status, part.personNights, part.tax});
        } else {
            known->personNights += part.personNights;
            known->tax += part.tax;
        }
    }
    return tiers;
}

bool storeLines(SaveTransaction& transaction, qint64 serial, const QList<BillLine>& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const BillLine& l = lines.at(i);
        if (!transaction.exec(
                QStringLiteral(
                    "INSERT INTO T_KVX_RECEIPTLINE (SERIALNO, SEQ, KBN, LNO, KAMOKU, "
                    "NAME, NAMEP, TANKA, SURYO, KINGAKU, KAZEI, KEIGEN, CHILD) VALUES (") +
                QStringList{QString::number(serial), QString::number(i + 1),
                            ToSqlLiteral(QString::number(int(l.itemClass))),
                            QString::number(l.lineNo), ToSqlLiteral(l.itemId),
                            ToSqlLiteral(l.masterName), ToSqlLiteral(l.name), money(l.price),
                            money(l.quantity), money(l.amount), flag(l.nonTaxable), flag(l.reduced),
                            flag(l.child)}
                    .join(u',') +
                u')'))
            return false;
    }
    return true;
}

bool storeBathTax(SaveTransaction& transaction, qint64 serial, const Bill& bill) {
    for (qsizetype i = 0; i < bill.bathTaxEntries.size(); ++i) {
        const BathTaxEntry& e = bill.bathTaxEntries.at(i);
        if (!transaction.exec(QStringLiteral("INSERT INTO T_KVX_RECEIPTBATH (SERIALNO, SEQ, NINZU, "
                                             "TANKA, KINGAKU) VALUES (") +
                              QStringList{QString::number(serial), QString::number(i + 1),
                                          money(e.count), money(e.amount), money(e.total)}
                                  .join(u',') +
                              u')'))
            return false;
    }
    return true;
}

// Each tier's shares; an authority charged with no share of its own (none happens today)
// would still keep its amount through its charge row, STATUS -1.
bool storeLodgingTax(SaveTransaction& transaction, qint64 serial, const Bill& bill) {
    QList<LodgingTaxNight> rows = sharesByTier(bill.lodging.nights);
    int seq = 0;
    const auto insert = [&](const LodgingTaxRule& rule, int status, Currency count, Currency tax) {
        return transaction.exec(
            QStringLiteral("INSERT INTO T_KVX_RECEIPTSYUKU (SERIALNO, SEQ, CODE, NAME, FROMDATE, "
                           "TODATE, LOWER, UPPER, AMOUNT, RATE, CHILDFREE, STATUS, NINZU, "
                           "ZEIGAKU) VALUES (") +
            QStringList{QString::number(serial), QString::number(++seq), ToSqlLiteral(rule.code),
                        ToSqlLiteral(rule.name), dateOrNull(rule.from), dateOrNull(rule.to),
                        money(rule.lower), optionalMoney(rule.upper), optionalMoney(rule.amount),
                        optionalMoney(rule.rate), flag(rule.childFree), QString::number(status),
                        money(count), money(tax)}
                .join(u',') +
            u')');
    };
    for (const LodgingTaxNight& row : rows) {
        if (!insert(row.rule, int(row.status), row.personNights, row.tax))
            return false;
    }
    for (const LodgingTaxCharge& charge : bill.lodging.charges) {
        LodgingTaxRule rule;
        rule.code = charge.code;
        rule.name = charge.name;
        if (!insert(rule, -1, Currency(), charge.amount))
            return false;
    }
    return true;
}

IssuedBill readReceipt(const RecordSet& r) {
    IssuedBill issued;
    issued.serial = intOf(r, u"SERIALNO");
    issued.guestId = fieldText(r, u"ID");
    issued.checkIn = dateOf(r, u"CKIDATE");
    issued.checkOut = dateOf(r, u"CKODATE");
    issued.receipt = int(intOf(r, u"RYOSYUNO"));
    issued.issued = r.field(u"ISSUED").value.toDate();
    Bill& b = issued.bill;
    b.taxable = moneyOf(r, u"TAXABLE");
    b.taxableReduced = moneyOf(r, u"BASERED");
    b.nonTaxable = moneyOf(r, u"NONTAX");
    b.advances = moneyOf(r, u"ADVANCES");
    b.couponsTaxable = moneyOf(r, u"COUPONTAX");
    b.couponsNonTaxable = moneyOf(r, u"COUPONNON");
    b.service = moneyOf(r, u"SERVICE");
    b.standardBase = moneyOf(r, u"BASESTD");
    b.taxStandard = moneyOf(r, u"TAXSTD");
    b.taxReduced = moneyOf(r, u"TAXRED");
    b.tax = b.taxStandard + b.taxReduced;
    b.bathTax = moneyOf(r, u"BATHTAX");
    b.bathTaxChildrenExempt = moneyOf(r, u"BATHCHILD");
    b.bathTaxDayUseExempt = moneyOf(r, u"BATHDAYUSE");
    b.lodgingTax = moneyOf(r, u"SYUKUZEI");
    b.lodging.total = b.lodgingTax;
    b.grandTotal = moneyOf(r, u"TOTAL");
    return issued;
}

// The detail rows of the receipts `serials` (a subquery on T_KVX_RECEIPT), each handed to
// `take` with the receipt it belongs to.
template <typename Take>
bool readDetails(const QString& table, const QString& serials, QHash<qint64, qsizetype>& index,
                 QList<IssuedBill>& bills, Take take) {
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM ") + table +
                                               QStringLiteral(" WHERE SERIALNO IN (") + serials +
                                               QStringLiteral(") ORDER BY SERIALNO, SEQ"));
    if (!r)
        return false;
    for (; !r->eof(); r->moveNext()) {
        const auto found = index.constFind(intOf(*r, u"SERIALNO"));
        if (found != index.cend())
            take(*r, bills[*found]);
    }
    closeRecords(r);
    return true;
}

} // namespace

QString ReceiptSerialText(qint64 serial) {
    return QStringLiteral("No.") + QString::number(serial).rightJustified(6, u'0');
}

QList<std::pair<QString, QString>> IssuedFigureColumns(const Bill& b) {
    return {{QStringLiteral("TAXABLE"), money(b.taxable)},
            {QStringLiteral("BASESTD"), money(b.standardBase)},
            {QStringLiteral("TAXSTD"), money(b.taxStandard)},
            {QStringLiteral("BASERED"), money(b.taxableReduced)},
            {QStringLiteral("TAXRED"), money(b.taxReduced)},
            {QStringLiteral("NONTAX"), money(b.nonTaxable)},
            {QStringLiteral("ADVANCES"), money(b.advances)},
            {QStringLiteral("COUPONTAX"), money(b.couponsTaxable)},
            {QStringLiteral("COUPONNON"), money(b.couponsNonTaxable)},
            {QStringLiteral("SERVICE"), money(b.service)},
            {QStringLiteral("BATHTAX"), money(b.bathTax)},
            {QStringLiteral("BATHCHILD"), money(b.bathTaxChildrenExempt)},
            {QStringLiteral("BATHDAYUSE"), money(b.bathTaxDayUseExempt)},
            {QStringLiteral("SYUKUZEI"), money(b.lodgingTax)},
            {QStringLiteral("TOTAL"), money(b.grandTotal)},
            {QStringLiteral("FIGURES"), QStringLiteral("1")}};
}

bool StoreIssuedDetails(SaveTransaction& transaction, qint64 serial, const QList<BillLine>& lines,
                        const Bill& b) {
    return storeLines(transaction, serial, lines) && storeBathTax(transaction, serial, b) &&
           storeLodgingTax(transaction, serial, b);
}

std::optional<QList<IssuedBill>> ReadIssuedBills(const QString& receiptCondition) {
    return ReadRegisteredBills(QStringLiteral("VOIDED IS NULL AND (") + receiptCondition + u')');
}

std::optional<QList<IssuedBill>> ReadRegisteredBills(const QString& receiptCondition) {
    const QString where = QStringLiteral(" WHERE FIGURES = 1 AND (") + receiptCondition + u')';
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM T_KVX_RECEIPT") +
                                               where + QStringLiteral(" ORDER BY SERIALNO"));
    if (!r)
        return std::nullopt;
    QList<IssuedBill> bills;
    QHash<qint64, qsizetype> index;
    for (; !r->eof(); r->moveNext()) {
        bills.append(readReceipt(*r));
        index.insert(bills.last().serial, bills.size() - 1);
    }
    closeRecords(r);
    if (bills.isEmpty())
        return bills;
    const QString serials = QStringLiteral("SELECT SERIALNO FROM T_KVX_RECEIPT") + where;
    const bool read =
        readDetails(QStringLiteral("T_KVX_RECEIPTLINE"), serials, index, bills,
                    [](const RecordSet& row, IssuedBill& bill) {
                        BillLine line;
                        line.itemClass =
                            ItemClassOf(fieldText(row, u"KBN")).value_or(ItemClass::Lodging);
                        line.lineNo = intOf(row, u"LNO");
                        line.itemId = fieldText(row, u"KAMOKU");
                        line.masterName = fieldText(row, u"NAME");
                        line.name = fieldText(row, u"NAMEP");
                        line.price = moneyOf(row, u"TANKA");
                        line.quantity = moneyOf(row, u"SURYO");
                        line.amount = moneyOf(row, u"KINGAKU");
                        line.nonTaxable = intOf(row, u"KAZEI") != 0;
                        line.reduced = intOf(row, u"KEIGEN") != 0;
                        line.child = intOf(row, u"CHILD") != 0;
                        bill.lines.append(line);
                    }) &&
        readDetails(QStringLiteral("T_KVX_RECEIPTBATH"), serials, index, bills,
                    [](const RecordSet& row, IssuedBill& bill) {
                        bill.bill.bathTaxEntries.append({moneyOf(row, u"NINZU"),
                                                         moneyOf(row, u"TANKA"),
                                                         moneyOf(row, u"KINGAKU")});
                    }) &&
        readDetails(QStringLiteral("T_KVX_RECEIPTSYUKU"), serials, index, bills,
                    [](const RecordSet& row, IssuedBill& bill) {
                        LodgingTaxRule rule;
                        rule.code = fieldText(row, u"CODE");
                        rule.name = fieldText(row, u"NAME");
                        rule.from = dateOf(row, u"FROMDATE");
                        rule.to = dateOf(row, u"TODATE");
                        rule.lower = moneyOf(row, u"LOWER");
                        rule.upper = optionalMoneyOf(row, u"UPPER");
                        rule.amount = optionalMoneyOf(row, u"AMOUNT");
                        rule.rate = optionalMoneyOf(row, u"RATE");
                        rule.childFree = intOf(row, u"CHILDFREE") != 0;
                        const qint64 status = intOf(row, u"STATUS");
                        if (status < 0) {
                            bill.bill.lodging.charges.append(
                                {rule.code, rule.name, moneyOf(row, u"ZEIGAKU")});
                            return;
                        }
                        bill.bill.lodging.nights.append({QDate(), rule, LodgingTaxStatus(status),
                                                         moneyOf(row, u"NINZU"),
                                                         moneyOf(row, u"ZEIGAKU")});
                    });
    if (!read)
        return std::nullopt;
    return bills;
}

std::optional<QList<IssuedBill>> ReadIssuedBillsOfStays(const QString& stayWhere) {
    return ReadIssuedBills(
        QStringLiteral("EXISTS (SELECT 1 FROM T_KVX_RIYOU WHERE T_KVX_RIYOU.ID = "
                       "T_KVX_RECEIPT.ID AND T_KVX_RIYOU.CKIDATE = T_KVX_RECEIPT.CKIDATE AND "
                       "T_KVX_RIYOU.CKODATE = T_KVX_RECEIPT.CKODATE AND ") +
        stayWhere + u')');
}

} // namespace kvx
