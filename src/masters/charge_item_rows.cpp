#include "masters/charge_item_rows.h"

#include "billing/bill_masters.h"
#include "billing/lodging_tax_rules.h"
#include "meals/item_meals.h"
#include "values/currency.h"
#include "zulcom/invoice_settings.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

namespace kvx {

namespace {

QString number(int value) {
    return ToSqlLiteral(Variant::fromLong(value));
}

QString rowMessage(qsizetype index, const QString& text) {
    return QString::number(index + 1) + text;
}

QString idList(const QStringList& ids) {
    QStringList literals;
    for (const QString& id : ids)
        literals << ToSqlLiteral(id);
    return literals.join(u',');
}

// An amount cell as a figure: empty (or not a figure) is 0.
Currency amountOf(const QString& text) {
    return Currency::parse(text).value_or(Currency());
}

// The meal part as SYOKUJI stores it: Null for none.
QString mealPartLiteral(const ChargeItemRow& row) {
    const Currency part = amountOf(row.mealPart);
    return part > Currency() ? part.toString() : QStringLiteral("NULL");
}

bool needsItemTaxRow(const ChargeItemRow& row) {
    return row.reduced || amountOf(row.mealPart) > Currency();
}

// A meal count cell: empty is none; nullopt for anything but a whole number the table keeps.
std::optional<int> mealCount(const QString& text) {
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok || count < 0 || count > kMostMealsPerUnit)
        return std::nullopt;
    return count;
}

struct MealCell {
    Meal meal;
    const QString& text;
};

std::array<MealCell, 3> mealCells(const ChargeItemRow& row) {
    return {{{Meal::Dinner, row.dinners},
             {Meal::Breakfast, row.breakfasts},
             {Meal::Lunch, row.lunches}}};
}

} // namespace

bool ChargeItemRow::blank() const {
    const bool noAmounts = amountOf(price) == Currency() && amountOf(mealPart) == Currency();
    const std::optional<ItemMeals> counts = meals();
    const bool noMeals = counts && !counts->any();
    return name.trimmed().isEmpty() && printedName.trimmed().isEmpty() && noAmounts && noMeals &&
           taxClass < 0;
}

std::optional<ItemMeals> ChargeItemRow::meals() const {
    const std::optional<int> dinnerCount = mealCount(dinners);
    const std::optional<int> breakfastCount = mealCount(breakfasts);
    const std::optional<int> lunchCount = mealCount(lunches);
    if (!dinnerCount || !breakfastCount || !lunchCount)
        return std::nullopt;
    return ItemMeals{*dinnerCount, *breakfastCount, *lunchCount, child};
}

QString chargeItemSaveProblem(const QList<ChargeItemRow>& rows) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ChargeItemRow& row = rows.at(i);
        if (row.blank())
            continue;
        if (row.name.trimmed().isEmpty()) // stored trimmed: blanks would be no name
            return rowMessage(i, QStringLiteral("行目の項目名称が未入力です。"));
        if (row.taxClass < 0)
            return rowMessage(i, QStringLiteral("行目の課税・非課税区分が未入力です。"));
        if (row.taxClass == 1 && row.reduced) // no tax, so no rate to reduce
            return rowMessage(i, QStringLiteral("行目の非課税項目は軽減税率の対象にできません。"));
        // The meals are part of what the price charges: the lodging left is never below 0.
        const Currency meals = amountOf(row.mealPart);
        if (meals < Currency())
            return rowMessage(i, QStringLiteral("行目のうち食事代が負の値です。"));
        if (meals > amountOf(row.price))
            return rowMessage(i, QStringLiteral("行目のうち食事代が単価を超えています。"));
        for (const MealCell& cell : mealCells(row)) {
            if (!mealCount(cell.text))
                return rowMessage(i, QStringLiteral("行目の%1の数は0から%2までの整数で入力して"
                                                    "ください。")
                                         .arg(mealName(cell.meal))
                                         .arg(kMostMealsPerUnit));
        }
    }
    return {};
}

QString nextChargeItemId(const QString& maxId) {
    // The leading digits, as Val reads them; no digits count as 0.
    qint64 value = 0;
    for (const QChar c : maxId.trimmed()) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return QStringLiteral("%1").arg(value + 1, 6, 10, QLatin1Char('0'));
}

QString chargeItemLoadSql(const QString& kbn) {
    return QStringLiteral("SELECT * FROM T_KVX_KOMOKU ") + QStringLiteral(" WHERE KBN = ") +
           ToSqlLiteral(kbn) + QStringLiteral(" ORDER BY ORDERNO, ID");
}

QString chargeItemCountSql(const QString& kbn, const QString& id) {
    return QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_KOMOKU WHERE ID = ") +
           ToSqlLiteral(id) + QStringLiteral(" AND KBN = ") + ToSqlLiteral(kbn);
}

QString chargeItemMaxIdSql(const QString& kbn) {
    return QStringLiteral("SELECT MAX(ID) AS MAXID FROM T_KVX_KOMOKU WHERE KBN = ") +
           ToSqlLiteral(kbn);
}

QString chargeItemInsertSql(const QString& kbn, const QString& id, const ChargeItemRow& row,
                            int orderNo, const QString& now) {
    QStringList values = {ToSqlLiteral(id),
                          ToSqlLiteral(kbn),
                          ToSqlLiteral(row.name),
                          ToSqlLiteral(row.printedName),
                          ToSqlLiteral(row.price),
                          number(row.taxClass),
                          ToSqlLiteral(row.usageClass)};
    for (const bool month : row.months)
        values << number(month ? 1 : 0);
    values << number(orderNo) << ToSqlLiteral(now) << ToSqlLiteral(now)
           << number(row.child ? 1 : 0);
    return QStringLiteral("INSERT INTO T_KVX_KOMOKU VALUES (") + values.join(u',') + u')';
}

QString chargeItemUpdateSql(const QString& kbn, const ChargeItemRow& row, int orderNo,
                            const QString& now) {
    QString sql = QStringLiteral("UPDATE T_KVX_KOMOKU SET ") + QStringLiteral(" NAME = ") +
                  ToSqlLiteral(row.name) + u',' + QStringLiteral(" NAMEP = ") +
                  ToSqlLiteral(row.printedName) + u',' + QStringLiteral(" TANKA = ") +
                  ToSqlLiteral(row.price) + u',' + QStringLiteral(" KAZEI = ") +
                  number(row.taxClass) + u',' + QStringLiteral(" CHILD = ") +
                  number(row.child ? 1 : 0) + u',' + QStringLiteral(" SOKYAKU = ") +
                  ToSqlLiteral(row.usageClass) + u',';
    for (int month = 1; month <= kMonths; ++month) {
        sql += QStringLiteral(" YUKOMON%1 = ").arg(month) + number(row.months[month - 1] ? 1 : 0) +
               u',';
    }
    return sql + QStringLiteral(" ORDERNO = ") + number(orderNo) + u',' +
           QStringLiteral(" UPDDATE = ") + u'\'' + now + u'\'' + QStringLiteral(" WHERE ID = ") +
           ToSqlLiteral(row.id) + QStringLiteral(" AND KBN = ") + ToSqlLiteral(kbn);
}

QString chargeItemDeleteSql(const QString& kbn, const QStringList& ids) {
    return QStringLiteral("DELETE FROM T_KVX_KOMOKU ") + QStringLiteral(" WHERE ID IN (") +
           idList(ids) + u')' + QStringLiteral(" AND KBN = ") + ToSqlLiteral(kbn);
}

QString chargeItemUseSql(const QString& lineTable, const QString& kbn, const QStringList& ids) {
    return QStringLiteral("SELECT DISTINCT KAMOKU FROM ") + lineTable +
           QStringLiteral(" WHERE KAMOKU IN (") + idList(ids) + u')' +
           QStringLiteral(" AND KBN = ") + ToSqlLiteral(kbn);
}

QString itemTaxRowCountSql(const QString& kbn, const QString& id) {
    return QStringLiteral("SELECT COUNT(*) AS RECNUM FROM T_KVX_KOMOKUZEI WHERE ID = ") +
           ToSqlLiteral(id) + QStringLiteral(" AND KBN = ") + ToSqlLiteral(kbn);
}

QString itemTaxRowInsertSql(const QString& kbn, const QString& id, const ChargeItemRow& row,
                            const QString& now) {
    return QStringLiteral("INSERT INTO T_KVX_KOMOKUZEI (ID, KBN, KEIGEN, SYOKUJI, CREDATE, "
                          "UPDDATE) VALUES (") +
           QStringList{ToSqlLiteral(id),     ToSqlLiteral(kbn), number(row.reduced ? 1 : 0),
                       mealPartLiteral(row), ToSqlLiteral(now), ToSqlLiteral(now)}
               .join(u',') +
           u')';
}

QString itemTaxRowUpdateSql(const QString& kbn, const QString& id, const ChargeItemRow& row,
                            const QString& now) {
    return QStringLiteral("UPDATE T_KVX_KOMOKUZEI SET KEIGEN = ") + number(row.reduced ? 1 : 0) +
           QStringLiteral(", SYOKUJI = ") + mealPartLiteral(row) + QStringLiteral(", UPDDATE = ") +
           ToSqlLiteral(now) + QStringLiteral(" WHERE ID = ") + ToSqlLiteral(id) +
           QStringLiteral(" AND KBN = ") + ToSqlLiteral(kbn);
}

QString itemTaxRowDeleteSql(const QString& kbn, const QStringList& ids) {
    return QStringLiteral("DELETE FROM T_KVX_KOMOKUZEI WHERE ID IN (") + idList(ids) +
           QStringLiteral(") AND KBN = ") + ToSqlLiteral(kbn);
}

QList<UsageClassChoice> usageClassChoices() {
    QList<UsageClassChoice> choices;
    std::unique_ptr<RecordSet> records =
        openRecords(QStringLiteral("SELECT * FROM T_KVX_SOKYAKU WHERE SUBID=0 ORDER BY ID "));
    if (!records)
        return choices;
    for (; !records->eof(); records->moveNext())
        choices.append({fieldText(*records, u"ID"), fieldText(*records, u"KBNNAME")});
    closeRecords(records);
    return choices;
}

namespace {

// A stored flag as a check cell reads it: anything but empty, 0 or False is set.
bool storedFlag(const RecordSet& records, QStringView name) {
    const QString text = fieldText(records, name).trimmed();
    return !text.isEmpty() && text != u'0' && text.compare(u"False", Qt::CaseInsensitive) != 0;
}

} // namespace

std::optional<QList<ChargeItemRow>> readChargeItems(const QString& kbn) {
    const std::optional<QSet<QString>> reduced = ReadReducedRateItems(kbn);
    bool tooLarge = false;
    const std::optional<QHash<QString, Currency>> meals =
        reduced ? ReadMealParts(kbn, tooLarge) : std::nullopt;
    if (tooLarge)
        return TellAmountTooLarge();
    const std::optional<QHash<QString, ItemMeals>> counts =
        meals ? ReadItemMealsOfClass(kbn) : std::nullopt;
    std::unique_ptr<RecordSet> records = counts ? openRecords(chargeItemLoadSql(kbn)) : nullptr;
    if (!records)
        return std::nullopt;
    // A count of none is shown empty, as it is typed.
    const auto countText = [](int count) { return count ? QString::number(count) : QString(); };
    QList<ChargeItemRow> rows;
    for (; !records->eof(); records->moveNext()) {
        const RecordSet& r = *records;
        ChargeItemRow row;
        row.id = fieldText(r, u"ID");
        row.name = fieldText(r, u"NAME");
        row.printedName = fieldText(r, u"NAMEP");
        row.price = fieldText(r, u"TANKA");
        row.taxClass = int(NullToDefault(r.field(u"KAZEI")).toInt64());
        row.reduced = reduced->contains(row.id);
        if (const auto meal = meals->constFind(row.id); meal != meals->cend())
            row.mealPart = meal->toString();
        row.child = storedFlag(r, u"CHILD");
        const ItemMeals itemMeals = counts->value(row.id);
        row.dinners = countText(itemMeals.dinners);
        row.breakfasts = countText(itemMeals.breakfasts);
        row.lunches = countText(itemMeals.lunches);
        row.usageClass = fieldText(r, u"SOKYAKU");
        for (int month = 1; month <= kMonths; ++month)
            row.months[month - 1] = storedFlag(r, QStringLiteral("YUKOMON%1").arg(month));
        rows.append(row);
    }
    closeRecords(records);
    return rows;
}

namespace {

// Stores the reduced-rate mark and meal part of the item `id` as `row` has them.
bool saveItemTaxRow(SaveTransaction& transaction, const QString& kbn, const QString& id,
                    const ChargeItemRow& row, const QString& now) {
    if (!needsItemTaxRow(row))
        return transaction.exec(itemTaxRowDeleteSql(kbn, {id}));
    const std::optional<Variant> count = QueryFirstValue(itemTaxRowCountSql(kbn, id), u"RECNUM");
    if (!count)
        return false;
    return transaction.exec(NullToDefault(*count).toInt64() > 0
                                ? itemTaxRowUpdateSql(kbn, id, row, now)
                                : itemTaxRowInsertSql(kbn, id, row, now));
}

} // namespace

bool saveChargeItems(SaveTransaction& transaction, const QString& kbn,
                     const QList<ChargeItemRow>& rows, const QString& now) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ChargeItemRow& row = rows.at(i);
        if (row.blank())
            continue;
        const std::optional<Variant> count =
            QueryFirstValue(chargeItemCountSql(kbn, row.id), u"RECNUM");
        if (!count)
            return false;
        QString id = row.id;
        QString sql;
        if (NullToDefault(*count).toInt64() > 0) {
            sql = chargeItemUpdateSql(kbn, row, int(i + 1), now);
        } else {
            // Each insert is seen by the next MAX(ID) within the transaction.
            const std::optional<Variant> maxId = QueryFirstValue(chargeItemMaxIdSql(kbn), u"MAXID");
            if (!maxId)
                return false;
            id = nextChargeItemId(maxId->toString());
            sql = chargeItemInsertSql(kbn, id, row, int(i + 1), now);
        }
        // The save check has refused any count the table cannot keep.
        const std::optional<ItemMeals> meals = row.meals();
        if (!meals || !transaction.exec(sql) || !saveItemTaxRow(transaction, kbn, id, row, now) ||
            !StoreItemMeals(transaction, kbn, id, *meals, now))
            return false;
    }
    return true;
}

std::optional<QSet<QString>> chargeItemsInUse(const QString& kbn, const QStringList& ids) {
    QSet<QString> used;
    for (const QString& table :
         {QStringLiteral("T_KVX_MEISAI"), QStringLiteral("T_KVX_MEISAIBK")}) {
        std::unique_ptr<RecordSet> records = openRecords(chargeItemUseSql(table, kbn, ids));
        if (!records)
            return std::nullopt;
        for (; !records->eof(); records->moveNext())
            used.insert(fieldText(*records, u"KAMOKU").trimmed());
        closeRecords(records);
    }
    return used;
}

bool deleteChargeItems(SaveTransaction& transaction, const QString& kbn, const QStringList& ids) {
    return transaction.exec(chargeItemDeleteSql(kbn, ids)) &&
           transaction.exec(itemTaxRowDeleteSql(kbn, ids)) &&
           DeleteItemMeals(transaction, kbn, ids);
}

} // namespace kvx
