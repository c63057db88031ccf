#include "meals/kitchen_sheet.h"

#include "meals/day_stays.h"
#include "meals/meal_settings.h"
#include "meals/stay_meals.h"
#include "register/allergens.h"
#include "register/person_allergies.h"
#include "register/register_rows.h"
#include "spreadsheet/new_workbook.h"
#include "zulcom/query_helpers.h"
#include "zulcom/record_queries.h"

#include <algorithm>
#include <tuple>

namespace kvx {

namespace {

// The lines of the stays covering `day` whose items bring meals, by stay.
std::optional<QHash<StayKey, QList<MealLine>>> mealLinesCovering(QDate day) {
    const QString date = JetDateLiteral(day);
    std::unique_ptr<RecordSet> r = openRecords(
        QStringLiteral(
            "SELECT T_KVX_MEISAI.ID, T_KVX_MEISAI.CKIDATE, T_KVX_MEISAI.CKODATE, "
            "T_KVX_MEISAI.KAMOKU, T_KVX_MEISAI.SURYO, T_KVX_KOMOKU.NAME, T_KVX_KOMOKU.CHILD, "
            "T_KVX_KOMOKUSYOKU.YUSYOKU, T_KVX_KOMOKUSYOKU.CHOSYOKU, T_KVX_KOMOKUSYOKU.CHUSYOKU "
            "FROM (T_KVX_MEISAI INNER JOIN T_KVX_KOMOKUSYOKU ON T_KVX_KOMOKUSYOKU.ID = "
            "T_KVX_MEISAI.KAMOKU AND T_KVX_KOMOKUSYOKU.KBN = T_KVX_MEISAI.KBN) LEFT JOIN "
            "T_KVX_KOMOKU ON T_KVX_KOMOKU.ID = T_KVX_MEISAI.KAMOKU AND T_KVX_KOMOKU.KBN = "
            "T_KVX_MEISAI.KBN WHERE T_KVX_MEISAI.CKIDATE <= ") +
        date + QStringLiteral(" AND T_KVX_MEISAI.CKODATE >= ") + date +
        QStringLiteral(" ORDER BY T_KVX_MEISAI.KBN, T_KVX_MEISAI.LNO"));
    if (!r)
        return std::nullopt;
    QHash<StayKey, QList<MealLine>> lines;
    for (; !r->eof(); r->moveNext()) {
        const auto count = [&](QStringView field) {
            return int(NullToDefault(r->field(field)).toInt64());
        };
        // A quantity beyond money is no count of meals.
        const std::optional<Currency> quantity =
            NullToDefault(r->field(u"SURYO")).checkedCurrency();
        if (!quantity)
            continue;
        const QString name = fieldText(*r, u"NAME").trimmed();
        const StayKey key{fieldText(*r, u"ID"), r->value(u"CKIDATE").toDate().date(),
                          r->value(u"CKODATE").toDate().date()};
        lines[key].append(
            {name.isEmpty() ? QStringLiteral("項目") + fieldText(*r, u"KAMOKU").trimmed() : name,
             *quantity,
             {count(u"YUSYOKU"), count(u"CHOSYOKU"), count(u"CHUSYOKU"), count(u"CHILD") == 1}});
    }
    closeRecords(r);
    return lines;
}

QString placeName(const QList<MealPlace>& places, int code) {
    if (code <= 0)
        return {};
    for (const MealPlace& place : places) {
        if (place.code == code)
            return place.name;
    }
    return QStringLiteral("場所%1").arg(code);
}

// Each allergy entry on its person; an entry whose register line now holds someone else (or
// nobody) prints with the name it was made for, marked to be checked.
QList<KitchenPerson> kitchenPersons(const QList<RegisterPerson>& register_,
                                    const QList<PersonAllergy>& allergies) {
    QList<KitchenPerson> persons;
    for (const PersonAllergy& allergy : allergies) {
        if (allergy.empty())
            continue;
        const auto line =
            std::find_if(register_.begin(), register_.end(),
                         [&](const RegisterPerson& p) { return p.lineNo == allergy.lineNo; });
        KitchenPerson person;
        person.recheck = line == register_.end() || line->fullName() != allergy.name;
        person.name = person.recheck || allergy.name.isEmpty() ? allergy.name : line->fullName();
        if (person.name.isEmpty())
            person.name = QStringLiteral("%1人目").arg(allergy.lineNo);
        QStringList parts;
        if (!allergy.codes.isEmpty())
            parts << AllergenNamesText(allergy.codes);
        if (!allergy.otherText.isEmpty())
            parts << QStringLiteral("その他：") + allergy.otherText;
        person.allergies = parts.join(QStringLiteral("／"));
        person.childMeal = allergy.childMeal;
        persons.append(person);
    }
    return persons;
}

QTime mealTime(Meal meal, const StayMealDetails& details, const MealDefaults& defaults) {
    switch (meal) {
    case Meal::Breakfast:
        return details.breakfast.isValid() ? details.breakfast : defaults.breakfast;
    case Meal::Dinner:
        return details.dinner.isValid() ? details.dinner : defaults.dinner;
    case Meal::Lunch:
        break;
    }
    return {};
}

QString personText(const KitchenPerson& person) {
    QStringList parts;
    if (person.recheck)
        parts << QStringLiteral("要確認（名簿の変更後）");
    if (!person.allergies.isEmpty())
        parts << QStringLiteral("アレルギー：") + person.allergies;
    if (person.childMeal)
        parts << QStringLiteral("お子様食");
    return parts.join(QStringLiteral("　"));
}

// What the stay's line says beside its meals: 人数のみ without a register, and the party when
// its persons differ from the meals (a child with no meal of its own, an extra dinner).
QString stayRemark(const KitchenStay& stay) {
    QStringList parts;
    if (stay.countOnly)
        parts << QStringLiteral("人数のみ");
    if (stay.meals.adults != stay.party.adults || stay.meals.children != stay.party.children)
        parts << QStringLiteral("宿泊：大人%1・子供%2")
                     .arg(stay.party.adults)
                     .arg(stay.party.children);
    return parts.join(QStringLiteral("　"));
}

QString plansText(const QMap<QString, MealSplit>& plans) {
    QStringList parts;
    for (auto it = plans.cbegin(); it != plans.cend(); ++it)
        parts << it.key() + QStringLiteral("×") + QString::number(it->total());
    return parts.join(u'、');
}

SheetRow totalRow(const QString& meal, const QString& what, const QString& name, MealSplit sum) {
    return {SheetRow::Kind::Total,
            {meal, what, name, QString::number(sum.adults), QString::number(sum.children),
             QString::number(sum.total())}};
}

// Widths of the nine columns, in characters.
const QList<double> kColumnWidths = {7, 10, 18, 6, 6, 26, 9, 40, 24};

} // namespace

std::optional<KitchenSheet> loadKitchenSheet(QDate day) {
    const auto stays = LoadDayStays(day);
    const auto lines = stays ? mealLinesCovering(day) : std::nullopt;
    const auto details = lines ? StayMealsCovering(day) : std::nullopt;
    const auto allergies = details ? AllergiesCovering(day) : std::nullopt;
    const auto registers = allergies ? RegistersCovering(day) : std::nullopt;
    const auto places = registers ? LoadMealPlaces() : std::nullopt;
    const auto defaults = places ? LoadMealDefaults() : std::nullopt;
    if (!defaults)
        return std::nullopt;
    KitchenSheet sheet{day, {}};
    for (const Meal meal : {Meal::Breakfast, Meal::Lunch, Meal::Dinner})
        sheet.meals.append({meal, {}});
    for (const DayStay& stay : *stays) {
        const StayMealDetails stayDetails = details->value(stay.key);
        const QList<RegisterPerson> persons = registers->value(stay.key);
        for (const ServedMeals& served : MealsOfStay(stay.key, lines->value(stay.key))) {
            if (served.day != day)
                continue;
            QList<KitchenStay>& of = sheet.meals[int(served.meal)].stays;
            auto line = std::find_if(of.begin(), of.end(), [&](const KitchenStay& s) {
                return s.guestId == stay.key.guestId && s.roomId == stay.roomId;
            });
            if (line == of.end()) {
                // Dinner in the room of the night; breakfast and lunch in that of the night
                // before (a day use has no night: its own).
                const QDate night =
                    served.meal == Meal::Dinner || NightsOf(stay.key) == 0 ? day : day.addDays(-1);
                KitchenStay s;
                s.guestId = stay.key.guestId;
                s.guestName = stay.guestName;
                s.roomId = stay.roomIdOn(night);
                s.room = stay.roomNameOn(night);
                s.time = mealTime(served.meal, stayDetails, *defaults);
                s.place =
                    placeName(*places, stayDetails.place > 0 ? stayDetails.place : defaults->place);
                s.countOnly = persons.isEmpty();
                s.party = {stay.adults, stay.children};
                s.persons = kitchenPersons(persons, allergies->value(stay.key));
                s.note = stayDetails.note;
                of.append(s);
                line = of.end() - 1;
            }
            const MealSplit split{served.child ? 0 : served.count, served.child ? served.count : 0};
            line->meals.add(split);
            line->plans[served.plan].add(split);
        }
    }
    for (KitchenMeal& meal : sheet.meals) {
        std::sort(meal.stays.begin(), meal.stays.end(),
                  [](const KitchenStay& a, const KitchenStay& b) {
                      // A stay without a room after those with one.
                      return std::tuple(a.time, a.roomId.isEmpty(), a.roomId, a.guestId) <
                             std::tuple(b.time, b.roomId.isEmpty(), b.roomId, b.guestId);
                  });
    }
    sheet.meals.removeIf([](const KitchenMeal& meal) { return meal.stays.isEmpty(); });
    return sheet;
}

QList<SheetRow> kitchenSheetRows(const KitchenSheet& sheet) {
    QList<SheetRow> rows = {
        {SheetRow::Kind::Title, {QStringLiteral("調理場連絡表"), dayWithWeekday(sheet.day)}}};
    if (sheet.meals.isEmpty()) {
        rows.append({SheetRow::Kind::Title, {QStringLiteral("この日の食事はありません。")}});
        return rows;
    }
    QList<SheetRow> totals = {
        {SheetRow::Kind::Title, {QStringLiteral("【集計】")}},
        {SheetRow::Kind::Heading,
         {QStringLiteral("食事"), QStringLiteral("集計"), QStringLiteral("内訳"),
          QStringLiteral("大人"), QStringLiteral("子供"), QStringLiteral("計")}}};
    for (const KitchenMeal& meal : sheet.meals) {
        const QString name = mealName(meal.meal);
        rows.append({SheetRow::Kind::Title, {QStringLiteral("【") + name + QStringLiteral("】")}});
        rows.append({SheetRow::Kind::Heading,
                     {QStringLiteral("時刻"), QStringLiteral("部屋"), QStringLiteral("お名前"),
                      QStringLiteral("大人"), QStringLiteral("子供"), QStringLiteral("プラン"),
                      QStringLiteral("場所"), QStringLiteral("アレルギー・お子様食"),
                      QStringLiteral("調理場への連絡")}});
        QMap<QString, MealSplit> byPlan;
        QMap<QString, MealSplit> byTime;
        QMap<QString, MealSplit> byPlace;
        MealSplit all;
        for (const KitchenStay& stay : meal.stays) {
            const QString time = MealTimeText(stay.time);
            rows.append({SheetRow::Kind::Line,
                         {time, stay.room, stay.guestName + QStringLiteral("様"),
                          QString::number(stay.meals.adults), QString::number(stay.meals.children),
                          plansText(stay.plans), stay.place, stayRemark(stay), stay.note}});
            for (const KitchenPerson& person : stay.persons) {
                rows.append({person.allergies.isEmpty() && !person.recheck
                                 ? SheetRow::Kind::Line
                                 : SheetRow::Kind::Emphasis,
                             {QString(), stay.room,
                              QStringLiteral("　") + person.name + QStringLiteral("様"), QString(),
                              QString(), QString(), QString(), personText(person), QString()}});
            }
            for (auto it = stay.plans.cbegin(); it != stay.plans.cend(); ++it)
                byPlan[it.key()].add(it.value());
            byTime[time.isEmpty() ? QStringLiteral("時刻なし") : time].add(stay.meals);
            byPlace[stay.place.isEmpty() ? QStringLiteral("場所未定") : stay.place].add(stay.meals);
            all.add(stay.meals);
        }
        for (auto it = byPlan.cbegin(); it != byPlan.cend(); ++it)
            totals.append(totalRow(name, QStringLiteral("プラン別"), it.key(), it.value()));
        for (auto it = byTime.cbegin(); it != byTime.cend(); ++it)
            totals.append(totalRow(name, QStringLiteral("時刻別"), it.key(), it.value()));
        for (auto it = byPlace.cbegin(); it != byPlace.cend(); ++it)
            totals.append(totalRow(name, QStringLiteral("場所別"), it.key(), it.value()));
        totals.append(totalRow(name, QStringLiteral("合計"), QString(), all));
    }
    return rows + totals;
}

void FillMealsBook(NewWorkbook& book, const KitchenSheet& sheet) {
    FillDaySheetBook(book, QStringLiteral("調理場連絡表"), sheet.day, kitchenSheetRows(sheet),
                     kColumnWidths);
}

} // namespace kvx
