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

struct Stay {
    StayBills bills;
    qint64 usageClass = -1;
    // By issue day (0 for the open lines) and receipt number.
    QMap<std::pair<qint64, qint64>, QList<BillLine>> groups;
};

bool readStays(const QString& where, const QString& orderBy, QList<Stay>& stays,
               QHash<StayKey, qsizetype>& index) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT ID, CKIDATE, CKODATE, NINZU1, NINZU2, SOKYAKU FROM T_KVX_RIYOU "
                       "WHERE ") +
        where + QStringLiteral(" ORDER BY ") + orderBy);
    if (!r)
        return false;
    const StayColumns columns(*r);
    for (; !r->eof(); r->moveNext()) {
        Stay stay;
        stay.bills.guestId = fieldText(*r, u"ID");
        stay.bills.checkIn = NullToDefault(r->field(u"CKIDATE")).toDate().date();
        stay.bills.checkOut = NullToDefault(r->field(u"CKODATE")).toDate().date();
        stay.bills.adults = NullToDefault(r->field(u"NINZU1")).toInt64();
        stay.bills.children = NullToDefault(r->field(u"NINZU2")).toInt64();
        stay.usageClass = NullToDefault(r->field(u"SOKYAKU")).toInt64();
        index.insert(columns.of(*r), stays.size());
        stays.append(stay);
    }
    closeRecords(r);
    return true;
}

// False when a query failed; `tooLarge` when a line's amount is beyond money. The lines are
// read by their own condition, on an index of the lines, and matched to the stays here.
bool readLines(const BillMasters& masters, const QString& lineWhere, QList<Stay>& stays,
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
        const std::optional<ItemClass> itemClass = ItemClassOf(r->value(kbn).toString());
        if (stay < 0 || !itemClass)
            continue; // lines of no stay, or of a class no bill knows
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
        const qint64 day = r->value(issued).isNull() ? 0 : StayColumns::day(*r, issued);
        stays[stay].groups[{day, NullToDefault(r->value(receipt)).toInt64()}].append(*line);
    }
    closeRecords(r);
    return true;
}

// The stored receipts of the stays read, by stay, then by issue day and receipt number: the
// lines issued together under a number on a day are those receipts (two when the number was
// issued twice that day).
using StoredReceipts = QHash<StayKey, QMap<std::pair<qint64, qint64>, QList<Bill>>>;

std::optional<StoredReceipts> readStoredReceipts(const QString& where) {
    const std::optional<QList<IssuedBill>> issued = ReadIssuedBills(
        QStringLiteral("EXISTS (SELECT 1 FROM T_KVX_RIYOU WHERE T_KVX_RIYOU.ID = "
                       "T_KVX_RECEIPT.ID AND T_KVX_RIYOU.CKIDATE = T_KVX_RECEIPT.CKIDATE AND "
                       "T_KVX_RIYOU.CKODATE = T_KVX_RECEIPT.CKODATE AND ") +
        where + u')');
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

std::optional<QList<StayBills>> ReadStayBills(const BillMasters& masters, const QString& where,
                                              const QString& lineWhere, const QString& orderBy) {
    QList<Stay> stays;
    QHash<StayKey, qsizetype> index;
    bool tooLarge = false;
    if (!readStays(where, orderBy, stays, index) ||
        !readLines(masters, lineWhere, stays, index, tooLarge))
        return std::nullopt;
    if (tooLarge)
        return TellAmountTooLarge();
    const std::optional<StoredReceipts> stored = readStoredReceipts(where);
    if (!stored)
        return std::nullopt;
    // The exempt stays matter only where 宿泊税 is levied.
    QSet<StayKey> exempt;
    if (masters.rules.lodgingTax.inForce()) {
        std::optional<QSet<StayKey>> read = ReadLodgingTaxExemptStays();
        if (!read)
            return std::nullopt;
        exempt = std::move(*read);
    }
    QList<StayBills> result;
    result.reserve(stays.size());
    for (Stay& stay : stays) {
        BillInput input;
        input.adults = stay.bills.adults;
        input.children = stay.bills.children;
        input.nights = stay.bills.checkIn.daysTo(stay.bills.checkOut);
        input.checkIn = stay.bills.checkIn;
        input.lodgingTaxExempt =
            exempt.contains(StayKey{stay.bills.guestId, stay.bills.checkIn, stay.bills.checkOut});
        input.usageClass = stay.usageClass;
        // Issued receipts first, in the order they were issued, then the open ones.
        QList<std::pair<qint64, qint64>> keys = stay.groups.keys();
        std::stable_partition(keys.begin(), keys.end(),
                              [](const auto& key) { return key.first != 0; });
        QList<ReceiptGroup> groups;
        for (const auto& key : keys) {
            const QList<BillLine>& lines = stay.groups[key];
            groups.append({key.first, key.second,
                           std::any_of(lines.cbegin(), lines.cend(), [](const BillLine& line) {
                               return line.itemClass == ItemClass::Lodging;
                           })});
        }
        const std::optional<ReceiptGroup> bearer = ReceiptBearingPersonBathTax(groups);
        const auto storedOfStay =
            stored->constFind(StayKey{stay.bills.guestId, stay.bills.checkIn, stay.bills.checkOut});
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const auto& key = keys[i];
            // An issued receipt adds what it said when it was issued.
            if (key.first != 0 && storedOfStay != stored->cend() && storedOfStay->contains(key)) {
                for (const Bill& bill : storedOfStay->value(key)) {
                    if (!stay.bills.totals.add(bill))
                        return TellAmountTooLarge();
                    stay.bills.receipts.append(
                        {int(key.second), QDate::fromJulianDay(key.first), bill});
                }
                continue;
            }
            input.lines = stay.groups.value(key);
            input.bearsPersonBathTax = bearer == groups[i];
            const std::optional<Bill> bill = ComputeBill(input, masters.rules);
            if (!bill || !stay.bills.totals.add(*bill))
                return TellAmountTooLarge();
            stay.bills.receipts.append(
                {int(key.second), key.first ? QDate::fromJulianDay(key.first) : QDate(), *bill});
        }
        result.append(std::move(stay.bills));
    }
    return result;
}

std::optional<QList<ReceiptGroup>> ReadReceiptGroups(const QString& where, bool withOpen) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT RYOSYUDT, RYOSYUNO, MIN(KBN) AS FIRSTKBN FROM T_KVX_MEISAI WHERE ") +
        where + (withOpen ? QString() : QStringLiteral(" AND RYOSYUDT IS NOT NULL")) +
        QStringLiteral(" GROUP BY RYOSYUDT, RYOSYUNO"));
    if (!r)
        return std::nullopt;
    QList<ReceiptGroup> groups;
    const int issuedColumn = r->fieldIndex(u"RYOSYUDT");
    for (; !r->eof(); r->moveNext()) {
        groups.append({r->value(issuedColumn).isNull() ? 0 : StayColumns::day(*r, issuedColumn),
                       NullToDefault(r->field(u"RYOSYUNO")).toInt64(),
                       fieldText(*r, u"FIRSTKBN") == u"1"});
    }
    closeRecords(r);
    return groups;
}

} // namespace kvx
