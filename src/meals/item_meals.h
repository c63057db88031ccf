// The meals one unit of a charge item brings (T_KVX_KOMOKUSYOKU, keyed by the item's KBN and
// ID), read with the item's CHILD. The charge item window and kvxctl item-meals write them.
#pragma once

#include "meals/meal_count.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

class SaveTransaction;

// At most this many of one meal per unit (a family plan of four, say).
constexpr int kMostMealsPerUnit = 9;

// "" when the counts can be stored, else why not.
QString CheckItemMeals(const ItemMeals& meals);

// The item's meals; nullopt when a query failed (the session told why), an item without a
// row brings none. `exists` says whether the item itself is in the master.
struct StoredItemMeals {
    bool exists = false;
    QString name;
    ItemMeals meals;
};
std::optional<StoredItemMeals> LoadItemMeals(const QString& kbn, const QString& id);

// Stores the counts of an item of the master (no row when it brings none); "" when stored,
// else the message (nothing written; a failed statement was told by the session and gives
// "保存できませんでした。").
QString SaveItemMeals(const QString& kbn, const QString& id, const ItemMeals& meals);

// The counts of the items of a class that bring any, by ID (child is left unset); nullopt when
// the query failed (the session told why).
std::optional<QHash<QString, ItemMeals>> ReadItemMealsOfClass(const QString& kbn);

// Within `transaction`, for counts already checked: replaces the item's row (none when it
// brings none; a row left by an earlier item of the same ID goes too). now is
// "yyyy/mm/dd hh:mm:ss". False when a statement failed (the session told why).
bool StoreItemMeals(SaveTransaction& transaction, const QString& kbn, const QString& id,
                    const ItemMeals& meals, const QString& now);

// Within `transaction`: drops the rows of the items `ids` of the class, deleted with them.
bool DeleteItemMeals(SaveTransaction& transaction, const QString& kbn, const QStringList& ids);

} // namespace kvx
