#include "billing/stay_bills.h"

#include "billing/issued_bills.h"
#include "billing/lodging_tax_rules.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <QHash>
#include <QMap>
#include <array>

namespace kvx {

namespace {

// The key columns of a result, looked up once rather than by name on every row.
class StayColumns {
public:
    explicit StayColumns(const RecordSet& records)
        : m_guest(records.fieldIndex(u"ID")), m_checkIn(records.fieldIndex(u"CKIDATE")),
          m_checkOut(records.fieldIndex(u"CKODATE")) {}
    StayKey of(const RecordSet& records) const {
        return {records.value(m_guest).toString(), records.value(m_checkIn).toDate().date(),
                records.value(m_checkOut).toDate().date()};
    }
    static qint64 day(const RecordSet& records, int column) {
        return records.value(column).toDate().date().toJulianDay();
    }

private:
    int m_guest;
    int m_checkIn;
    int m_checkOut;
};

bool readStays(const QString& where, const QString& orderBy, QList<StayLines>& stays,
               QHash<StayKey, qsizetype>& index) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT T_KVX_RIYOU.ID, T_KVX_RIYOU.CKIDATE, T_KVX_RIYOU.CKODATE, NINZU1, "
                       "NINZU2, SOKYAKU, RYOSYUNM1, RYOSYUNM2, RYOSYUNM3, RYOSYUNM4, RYOSYUNM5, "
                       "T_KVX_USER.NAME1, T_KVX_USER.NAME2 FROM T_KVX_RIYOU LEFT JOIN T_KVX_USER "
                       "ON T_KVX_USER.ID = T_KVX_RIYOU.ID WHERE ") +
        where + QStringLiteral(" ORDER BY ") + orderBy);
    if (!r)
        return false;
    const StayColumns columns(*r);
    for (; !r->eof(); r->moveNext()) {
        StayLines stay;
        stay.key = columns.of(*r);
        stay.adults = NullToDefault(r->field(u"NINZU1")).toInt64();
        stay.children = NullToDefault(r->field(u"NINZU2")).toInt64();
        stay.usageClass = NullToDefault(r->field(u"SOKYAKU")).toInt64();
        for (int i = 0; i < int(stay.addressees.size()); ++i)
            stay.addressees[i] = fieldText(*r, QStringLiteral("RYOSYUNM%1").arg(i + 1));
        stay.guestSurname = fieldText(*r, u"NAME1");
        stay.guestGivenName = fieldText(*r, u"NAME2");
        index.insert(stay.key, stays.size());
        stays.append(stay);
    }
    closeRecords(r);
    return true;
}

// False when a query failed; `tooLarge` when a line's amount is beyond money. The lines are
// read by their own condition, on an index of the lines, and matched to the stays here.
bool readLines(const BillMasters& masters, const QString& lineWhere, QList<StayLines>& stays,
               const QHash<StayKey, qsizetype>& index, bool& tooLarge) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT ID, CKIDATE, CKODATE, KBN, KAMOKU, TANKA, SURYO, "
                                   "RYOSYUNO, RYOSYUDT, LNO FROM T_KVX_MEISAI WHERE ") +
                    lineWhere);
    if (!r)
        return false;
    const StayColumns columns(*r);
    const int kbn = r->fieldIndex(u"KBN");
    const int item = r->fieldIndex(u"KAMOKU");
    const int price = r->fieldIndex(u"TANKA");
    const int quantity = r->fieldIndex(u"SURYO");
    const int receipt = r->fieldIndex(u"RYOSYUNO");
    const int issued = r->fieldIndex(u"RYOSYUDT");
    const int lineNo = r->fieldIndex(u"LNO");
    // The lines come mostly stay by stay: the previous row's stay is looked up only once.
    const int guest = r->fieldIndex(u"ID");
    const int checkIn = r->fieldIndex(u"CKIDATE");
    const int checkOut = r->fieldIndex(u"CKODATE");
    std::array<Variant, 3> previousKey;
    qsizetype stay = -1;
    for (; !r->eof(); r->moveNext()) {
        const std::array<Variant, 3> key = {r->value(guest), r->value(checkIn), r->value(checkOut)};
        if (key != previousKey) {
            const auto found = index.constFind(columns.of(*r));
            stay = found == index.cend() ? -1 : *found;
            previousKey = key;
        }
        if (stay < 0)
            continue; // a line of no stay read
        const qint64 day = r->value(issued).isNull() ? 0 : StayColumns::day(*r, issued);
        const ReceiptKey group{day, NullToDefault(r->value(receipt)).toInt64()};
        ++stays[stay].rows[group];
        const std::optional<ItemClass> itemClass = ItemClassOf(r->value(kbn).toString());
        if (!itemClass)
            continue; // a class no bill knows
        const std::optional<Currency> unitPrice = NullToDefault(r->value(price)).checkedCurrency();
        const std::optional<Currency> units = NullToDefault(r->value(quantity)).checkedCurrency();
        std::optional<BillLine> line =
            unitPrice && units ? masters.line(*itemClass, NullToDefault(r->value(item)).toString(),
                                              *unitPrice, *units)
                               : std::nullopt;
        if (!line) {
            tooLarge = true;
            break;
        }
        line->lineNo = NullToDefault(r->value(lineNo)).toInt64();
        stays[stay].groups[group].append(*line);
    }
    closeRecords(r);
    // Class and line order, as a statement prints them.
    for (StayLines& read : stays) {
        for (QList<BillLine>& lines : read.groups) {
            std::stable_sort(lines.begin(), lines.end(), [](const BillLine& a, const BillLine& b) {
                return std::pair(int(a.itemClass), a.lineNo) <
                       std::pair(int(b.itemClass), b.lineNo);
            });
        }
    }
    return true;
}

// The stored receipts of the stays read, by stay, then by issue day and receipt number: the
// lines issued together under a number on a day are those receipts (two when the number was
// issued twice that day).
using StoredReceipts = QHash<StayKey, QMap<std::pair<qint64, qint64>, QList<Bill>>>;

std::optional<StoredReceipts> readStoredReceipts(const QString& where) {
    const std::optional<QList<IssuedBill>> issued = ReadIssuedBillsOfStays(where);
    if (!issued)
        return std::nullopt;
    StoredReceipts stored;
    for (const IssuedBill& receipt : *issued) {
        const StayKey key{receipt.guestId, receipt.checkIn, receipt.checkOut};
        stored[key][{receipt.issued.date().toJulianDay(), receipt.receipt}].append(receipt.bill);
    }
    return stored;
}

} // namespace

QList<ReceiptKey> StayLines::receipts() const {
    QList<ReceiptKey> keys = groups.keys();
    std::stable_partition(keys.begin(), keys.end(), [](const auto& key) { return key.first != 0; });
    return keys;
}

std::optional<ReceiptKey> StayLines::bathTaxBearer() const {
    QList<ReceiptGroup> receiptGroups;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        receiptGroups.append({it.key().first, it.key().second, HoldsLodging(it.value())});
    const std::optional<ReceiptGroup> bearer = ReceiptBearingPersonBathTax(receiptGroups);
    if (!bearer)
        return std::nullopt;
    return ReceiptKey{bearer->issuedDay, bearer->receipt};
}

std::optional<Bill> StayLines::bill(const ReceiptKey& receipt, const BillRules& rules) const {
    BillInput input;
    input.adults = adults;
    input.children = children;
    input.nights = NightsOf(key);
    input.checkIn = key.checkIn;
    input.lodgingTaxExempt = lodgingTaxExempt;
    input.usageClass = usageClass;
    input.lines = groups.value(receipt);
    input.bearsPersonBathTax = bathTaxBearer() == receipt;
    return ComputeBill(input, rules);
}

std::optional<QList<StayLines>> ReadStayLines(const BillMasters& masters, const QString& where,
                                              const QString& lineWhere, const QString& orderBy) {
    QList<StayLines> stays;
    QHash<StayKey, qsizetype> index;
    bool tooLarge = false;
    if (!readStays(where, orderBy, stays, index) ||
        !readLines(masters, lineWhere, stays, index, tooLarge))
        return std::nullopt;
    if (tooLarge)
        return TellAmountTooLarge();
    // The exempt stays matter only where 宿泊税 is levied.
    if (masters.rules.lodgingTax.inForce()) {
        const std::optional<QSet<StayKey>> exempt = ReadLodgingTaxExemptStays();
        if (!exempt)
            return std::nullopt;
        for (StayLines& stay : stays)
            stay.lodgingTaxExempt = exempt->contains(stay.key);
    }
    return stays;
}

std::optional<QList<StayBills>> ReadStayBills(const BillMasters& masters, const QString& where,
                                              const QString& lineWhere, const QString& orderBy) {
    const std::optional<QList<StayLines>> stays = ReadStayLines(masters, where, lineWhere, orderBy);
    const std::optional<StoredReceipts> stored = stays ? readStoredReceipts(where) : std::nullopt;
    if (!stored)
        return std::nullopt;
    QList<StayBills> result;
    result.reserve(stays->size());
    for (const StayLines& stay : *stays) {
        StayBills bills{stay.key.guestId,
                        stay.key.checkIn,
                        stay.key.checkOut,
                        stay.adults,
                        stay.children,
                        {},
                        {}};
        const auto storedOfStay = stored->constFind(stay.key);
        for (const ReceiptKey& receipt : stay.receipts()) {
            const QDate issuedOn = receipt.first ? QDate::fromJulianDay(receipt.first) : QDate();
            // An issued receipt adds what it said when it was issued.
            if (receipt.first != 0 && storedOfStay != stored->cend() &&
                storedOfStay->contains(receipt)) {
                for (const Bill& bill : storedOfStay->value(receipt)) {
                    if (!bills.totals.add(bill))
                        return TellAmountTooLarge();
                    bills.receipts.append({int(receipt.second), issuedOn, bill});
                }
                continue;
            }
            const std::optional<Bill> bill = stay.bill(receipt, masters.rules);
            if (!bill || !bills.totals.add(*bill))
                return TellAmountTooLarge();
            bills.receipts.append({int(receipt.second), issuedOn, *bill});
        }
        result.append(std::move(bills));
    }
    return result;
}

std::optional<QList<ReceiptGroup>> ReadReceiptGroups(const QString& where, bool withOpen) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT RYOSYUDT, RYOSYUNO, MAX(CASE WHEN KBN = '1' THEN 1 ELSE 0 END) AS "
                       "LODGING FROM T_KVX_MEISAI WHERE ") +
        where + (withOpen ? QString() : QStringLiteral(" AND RYOSYUDT IS NOT NULL")) +
        QStringLiteral(" GROUP BY RYOSYUDT, RYOSYUNO"));
    if (!r)
        return std::nullopt;
    QList<ReceiptGroup> groups;
    const int issuedColumn = r->fieldIndex(u"RYOSYUDT");
    for (; !r->eof(); r->moveNext()) {
        groups.append({r->value(issuedColumn).isNull() ? 0 : StayColumns::day(*r, issuedColumn),
                       NullToDefault(r->field(u"RYOSYUNO")).toInt64(),
                       NullToDefault(r->field(u"LODGING")).toInt64() == 1});
    }
    closeRecords(r);
    return groups;
}

} // namespace kvx
