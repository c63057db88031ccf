#include "billing/bill_masters.h"

#include "billing/lodging_tax_rules.h"
#include "messages/message_box.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/missing_item.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/text_helpers.h"

namespace kvx {

namespace {

qint64 intField(const RecordSet& r, QStringView name) {
    return NullToDefault(r.field(name)).toInt64();
}

std::optional<Currency> moneyField(const RecordSet& r, QStringView name) {
    return NullToDefault(r.field(name)).checkedCurrency();
}

// False when a query failed; `tooLarge` set when a stored rate is beyond money.
bool readSettings(BillRules& rules, ReceiptLayout& layout, bool& tooLarge) {
    std::unique_ptr<RecordSet> r = openRecords(QStringLiteral("SELECT * FROM T_KVX_ENV "));
    if (!r)
        return false;
    if (!r->eof()) {
        const std::optional<Currency> tax = moneyField(*r, u"SYOHIZEI");
        const std::optional<Currency> service = moneyField(*r, u"SVCRATE");
        tooLarge = !tax || !service;
        rules.taxRate = tax.value_or(Currency());
        rules.serviceRate = service.value_or(Currency());
        rules.bathTaxPersons = int(intField(*r, u"NYUTOZEIKB"));
        rules.bathTaxPer = int(intField(*r, u"NYUTOZEITAISYO"));
        layout.addresseeName = int(intField(*r, u"RYOSYUNAME"));
        layout.printer = int(intField(*r, u"PRINTER"));
    }
    closeRecords(r);
    return true;
}

// The bands of class 0 and the first amount of classes 0 to 3.
bool readBathTax(BillRules& rules, bool& tooLarge) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT * FROM T_KVX_SOKYAKU WHERE ID >= 0 AND ID <= 3 ORDER BY ID, SUBID"));
    if (!r)
        return false;
    std::array<bool, 4> seen{};
    for (; !r->eof(); r->moveNext()) {
        const qint64 id = intField(*r, u"ID");
        const std::optional<Currency> amount = moneyField(*r, u"NYUTOZEI");
        const std::optional<Currency> lower = moneyField(*r, u"LOWER");
        const std::optional<Currency> upper = moneyField(*r, u"UPPER");
        if (!amount || !lower || !upper) {
            tooLarge = true;
            continue;
        }
        if (id < 0 || id > 3)
            continue;
        if (!seen[id])
            rules.perPerson[id] = *amount;
        seen[id] = true;
        if (id == 0)
            rules.bands.append({*lower, *upper, *amount});
    }
    closeRecords(r);
    return true;
}

bool readItems(BillMasters& masters, bool& tooLarge) {
    for (int k = 0; k < 4; ++k) {
        const QString kbn = QString::number(k + 1);
        const std::optional<QSet<QString>> reduced = ReadReducedRateItems(kbn);
        const std::optional<QHash<QString, Currency>> meals =
            reduced ? ReadMealParts(kbn, tooLarge) : std::nullopt;
        if (!meals)
            return false;
        std::unique_ptr<RecordSet> r = openRecords(
            QStringLiteral("SELECT ID, NAME, NAMEP, KAZEI, CHILD FROM T_KVX_KOMOKU WHERE KBN = ") +
            ToSqlLiteral(kbn));
        if (!r)
            return false;
        for (; !r->eof(); r->moveNext()) {
            const QString printed = fieldText(*r, u"NAMEP");
            const QString id = fieldText(*r, u"ID");
            const QString name = fieldText(*r, u"NAME");
            masters.items[k].insert(id, {printed.isEmpty() ? name : printed,
                                         intField(*r, u"KAZEI") == 1, intField(*r, u"CHILD") != 0,
                                         reduced->contains(id), name, meals->value(id)});
        }
        closeRecords(r);
    }
    return true;
}

} // namespace

std::nullopt_t TellAmountTooLarge() {
    showMessage(AmountTooLargeMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
    return std::nullopt;
}

std::optional<ItemClass> ItemClassOf(const QString& kbn) {
    if (kbn == u"1")
        return ItemClass::Lodging;
    if (kbn == u"2")
        return ItemClass::FoodAndDrink;
    if (kbn == u"3")
        return ItemClass::Advance;
    if (kbn == u"4")
        return ItemClass::Coupon;
    return std::nullopt;
}

std::optional<BillLine> BillMasters::line(ItemClass itemClass, const QString& itemId,
                                          Currency price, Currency quantity) const {
    const std::optional<Currency> amount = price.times(quantity);
    if (!amount)
        return std::nullopt;
    const BillItem item = items[int(itemClass) - 1].value(
        itemId, {MissingItemName(itemId), false, false, false, MissingItemName(itemId), {}});
    return BillLine{itemClass, itemId,          item.name,  price,        quantity,
                    *amount,   item.nonTaxable, item.child, item.reduced, item.masterName,
                    0,         item.mealPart};
}

std::optional<BillMasters> ReadBillMasters() {
    BillMasters masters;
    bool tooLarge = false;
    if (!readSettings(masters.rules, masters.layout, tooLarge) ||
        !readBathTax(masters.rules, tooLarge))
        return std::nullopt;
    std::optional<LodgingTaxRules> lodging = ReadLodgingTaxRules(tooLarge);
    const std::optional<bool> dayUseFree = lodging ? ReadDayUseBathTaxFree() : std::nullopt;
    if (!dayUseFree)
        return std::nullopt;
    // Rules written past the master window's checks would bill wrong figures: none at all.
    if (const QString problem = LodgingTaxRulesProblem(*lodging); !problem.isEmpty()) {
        showMessage(problem, MsgButtons::Ok, MsgIcon::Exclamation);
        return std::nullopt;
    }
    masters.rules.lodgingTax = std::move(*lodging);
    masters.rules.dayUseBathTaxFree = *dayUseFree;
    const std::optional<InvoiceSettings> invoice = ReadInvoiceSettings();
    if (!invoice || !readItems(masters, tooLarge))
        return std::nullopt;
    if (tooLarge)
        return TellAmountTooLarge();
    masters.rules.reducedRate = invoice->reducedRate;
    masters.layout.registrationNumber = invoice->registrationNumber;
    return masters;
}

} // namespace kvx
