// The meals one unit of a charge item brings (T_KVX_KOMOKUSYOKU, keyed by the item's KBN and
// ID), read with the item's CHILD. The charge item window and kvxctl item-meals write them.
#pragma once

#include "meals/meal_count.h"

#include <QString>
#include <optional>

namespace kvx {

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

} // namespace kvx
