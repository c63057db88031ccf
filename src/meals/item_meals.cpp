#include "meals/item_meals.h"

#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"
#include "zulcom/save_transaction.h"

namespace kvx {

QString CheckItemMeals(const ItemMeals& meals) {
    for (int count : {meals.dinners, meals.breakfasts, meals.lunches}) {
        if (count < 0 || count > kMostMealsPerUnit)
            return QStringLiteral("食事の数は0から%1までで指定してください。")
                .arg(kMostMealsPerUnit);
    }
    return {};
}

std::optional<StoredItemMeals> LoadItemMeals(const QString& kbn, const QString& id) {
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral("SELECT T_KVX_KOMOKU.NAME, T_KVX_KOMOKU.CHILD, T_KVX_KOMOKUSYOKU.YUSYOKU, "
                       "T_KVX_KOMOKUSYOKU.CHOSYOKU, T_KVX_KOMOKUSYOKU.CHUSYOKU FROM T_KVX_KOMOKU "
                       "LEFT JOIN T_KVX_KOMOKUSYOKU ON T_KVX_KOMOKUSYOKU.ID = T_KVX_KOMOKU.ID AND "
                       "T_KVX_KOMOKUSYOKU.KBN = T_KVX_KOMOKU.KBN WHERE T_KVX_KOMOKU.KBN = ") +
        ToSqlLiteral(kbn) + QStringLiteral(" AND T_KVX_KOMOKU.ID = ") + ToSqlLiteral(id));
    if (!r)
        return std::nullopt;
    StoredItemMeals stored;
    if (!r->eof()) {
        const auto count = [&](QStringView field) {
            return int(NullToDefault(r->field(field)).toInt64());
        };
        stored.exists = true;
        stored.name = fieldText(*r, u"NAME");
        stored.meals = {count(u"YUSYOKU"), count(u"CHOSYOKU"), count(u"CHUSYOKU"),
                        count(u"CHILD") == 1};
    }
    closeRecords(r);
    return stored;
}

QString SaveItemMeals(const QString& kbn, const QString& id, const ItemMeals& meals) {
    const QString problem = CheckItemMeals(meals);
    if (!problem.isEmpty())
        return problem;
    const std::optional<StoredItemMeals> stored = LoadItemMeals(kbn, id);
    if (!stored)
        return QStringLiteral("保存できませんでした。");
    if (!stored->exists)
        return QStringLiteral("その区分・IDの利用項目はありません。");
    SaveTransaction transaction;
    if (!transaction.begin() || !StoreItemMeals(transaction, kbn, id, meals, CurrentStamp()) ||
        !transaction.commit())
        return QStringLiteral("保存できませんでした。");
    return {};
}

std::optional<QHash<QString, ItemMeals>> ReadItemMealsOfClass(const QString& kbn) {
    std::unique_ptr<RecordSet> r =
        openRecords(QStringLiteral("SELECT ID, YUSYOKU, CHOSYOKU, CHUSYOKU FROM "
                                   "T_KVX_KOMOKUSYOKU WHERE KBN = ") +
                    ToSqlLiteral(kbn));
    if (!r)
        return std::nullopt;
    QHash<QString, ItemMeals> meals;
    for (; !r->eof(); r->moveNext()) {
        const auto count = [&](QStringView field) {
            return int(NullToDefault(r->field(field)).toInt64());
        };
        meals.insert(fieldText(*r, u"ID"),
                     {count(u"YUSYOKU"), count(u"CHOSYOKU"), count(u"CHUSYOKU"), false});
    }
    closeRecords(r);
    return meals;
}

bool StoreItemMeals(SaveTransaction& transaction, const QString& kbn, const QString& id,
                    const ItemMeals& meals, const QString& now) {
    if (!DeleteItemMeals(transaction, kbn, {id}))
        return false;
    if (!meals.any())
        return true;
    return transaction.exec(
        QStringLiteral("INSERT INTO T_KVX_KOMOKUSYOKU (ID, KBN, YUSYOKU, CHOSYOKU, CHUSYOKU, "
                       "CREDATE, UPDDATE) VALUES (") +
        QStringList{ToSqlLiteral(id), ToSqlLiteral(kbn), QString::number(meals.dinners),
                    QString::number(meals.breakfasts), QString::number(meals.lunches),
                    ToSqlLiteral(now), ToSqlLiteral(now)}
            .join(u',') +
        u')');
}

bool DeleteItemMeals(SaveTransaction& transaction, const QString& kbn, const QStringList& ids) {
    QStringList literals;
    for (const QString& id : ids)
        literals << ToSqlLiteral(id);
    return transaction.exec(QStringLiteral("DELETE FROM T_KVX_KOMOKUSYOKU WHERE ID IN (") +
                            literals.join(u',') + QStringLiteral(") AND KBN = ") +
                            ToSqlLiteral(kbn));
}

} // namespace kvx
