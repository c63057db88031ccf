// The inn's meal settings: the places meals are served in (T_KVX_SYOKUBASYO, 部屋食, 食事処,
// 宴会場 to start with) and the default dinner and breakfast times and place a stay takes
// until its own are set (T_KVX_SYOKUJISET, one row).
#pragma once

#include "zulcom/code_names.h"

#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace kvx {

using MealPlace = CodeName;

struct MealDefaults {
    QTime dinner{18, 0};
    QTime breakfast{7, 30};
    int place = 0; // 0: none
};

// The places by code; nullopt when the query failed (the session told why).
std::optional<QList<MealPlace>> LoadMealPlaces();
// Stores the list as a whole in one transaction: the checks of every such list, and a place
// still named by a stay's meal details or by the inn's defaults is not removed (its name may
// change). "" when stored, the message when refused (nothing written); nullopt when the
// database failed (the session told why).
std::optional<QString> SaveMealPlaces(const QList<MealPlace>& places);
// The place named, by its name or code; nullopt when there is none.
std::optional<MealPlace> FindMealPlace(const QList<MealPlace>& places, const QString& text);

// The inn's defaults, those above while none are stored; nullopt when the query failed.
std::optional<MealDefaults> LoadMealDefaults();
// "" when stored, else why not (nothing written).
QString SaveMealDefaults(const MealDefaults& defaults);

// "hh:mm" (the hour in one or two digits) as a time; invalid for anything else.
QTime ParseMealTime(const QString& text);
// "18:00"; "" for an invalid time.
QString MealTimeText(QTime time);

} // namespace kvx
