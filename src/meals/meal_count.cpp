#include "meals/meal_count.h"

#include "billing/night_shares.h"

#include <QMap>
#include <tuple>

namespace kvx {

namespace {

// Units of a quantity counted up to the next whole one (toward zero for a negative line).
qint64 wholeUnits(Currency quantity) {
    const qint64 units = quantity.units();
    const qint64 whole = units / Currency::kUnitsPerYen;
    return units % Currency::kUnitsPerYen > 0 ? whole + 1 : whole;
}

using MealKey = std::tuple<qint64, int, QString, bool>; // day, meal, plan, child

} // namespace

QString mealName(Meal meal) {
    switch (meal) {
    case Meal::Breakfast:
        return QStringLiteral("朝食");
    case Meal::Lunch:
        return QStringLiteral("昼食");
    case Meal::Dinner:
        return QStringLiteral("夕食");
    }
    return {};
}

QList<ServedMeals> MealsOfStay(const StayKey& stay, const QList<MealLine>& lines) {
    QMap<MealKey, qint64> counts;
    const auto add = [&](QDate day, Meal meal, const MealLine& line, qint64 count) {
        if (count != 0)
            counts[{day.toJulianDay(), int(meal), line.plan, line.meals.child}] += count;
    };
    const qint64 nights = NightsOf(stay);
    for (const MealLine& line : lines) {
        const qint64 units = wholeUnits(line.quantity);
        if (nights <= 0) {
            add(stay.checkIn, Meal::Breakfast, line, units * line.meals.breakfasts);
            add(stay.checkIn, Meal::Lunch, line, units * line.meals.lunches);
            add(stay.checkIn, Meal::Dinner, line, units * line.meals.dinners);
            continue;
        }
        const QList<qint64> shares = SpreadOverNights(units, nights);
        for (qint64 i = 0; i < nights; ++i) {
            const QDate night = stay.checkIn.addDays(i);
            add(night, Meal::Dinner, line, shares[i] * line.meals.dinners);
            add(night.addDays(1), Meal::Breakfast, line, shares[i] * line.meals.breakfasts);
            add(night.addDays(1), Meal::Lunch, line, shares[i] * line.meals.lunches);
        }
    }
    QList<ServedMeals> meals;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() <= 0)
            continue;
        const auto& [day, meal, plan, child] = it.key();
        meals.append({QDate::fromJulianDay(day), Meal(meal), plan, child, it.value()});
    }
    return meals;
}

} // namespace kvx
