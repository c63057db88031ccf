// The meals a stay's charge lines bring, day by day: a pure function of the stay's dates and
// its lines. A line's units fall on the stay's nights as the bill spreads them; a unit's
// dinner is served on the evening of its night, its breakfast and lunch the next day; a day
// use (check-in on the check-out day) has every meal of its units on that day. An item for
// children brings children's meals.
#pragma once

#include "keys/stay_key.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kvx {

enum class Meal { Breakfast = 0, Lunch = 1, Dinner = 2 };

// 朝食, 昼食, 夕食.
QString mealName(Meal meal);

// What one unit of a charge item brings (T_KVX_KOMOKUSYOKU), and whether it is for children
// (CHILD of the item).
struct ItemMeals {
    int dinners = 0;
    int breakfasts = 0;
    int lunches = 0;
    bool child = false;
    bool any() const { return dinners != 0 || breakfasts != 0 || lunches != 0; }
};

// A charge line of an item that brings meals.
struct MealLine {
    QString plan; // the item's name
    Currency quantity;
    ItemMeals meals;
};

// The meals of one plan served on one day.
struct ServedMeals {
    QDate day;
    Meal meal = Meal::Dinner;
    QString plan;
    bool child = false;
    qint64 count = 0;
    bool operator==(const ServedMeals&) const = default;
};

// The stay's meals by day, meal, plan and adult/child, in that order; a count that lines
// taking meals back (a negative quantity) bring to nothing or less is left out. A part unit
// still eats: a quantity is counted up to the next whole unit.
QList<ServedMeals> MealsOfStay(const StayKey& stay, const QList<MealLine>& lines);

} // namespace kvx
