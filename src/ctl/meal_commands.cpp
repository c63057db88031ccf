#include "ctl/meal_commands.h"

#include "ctl/ctl_session.h"
#include "ctl/print_stay_choice.h"
#include "ctl/text_output.h"
#include "ctl/usage_line.h"
#include "keys/stay_key.h"
#include "meals/item_meals.h"
#include "meals/meal_settings.h"
#include "meals/stay_meals.h"
#include "register/allergens.h"
#include "register/person_allergies.h"
#include "values/line_text.h"

#include <cstdio>

namespace kvx::ctl {

namespace {

bool isAsciiDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Takes "NAME VALUE" out of args; false when the value is missing.
bool takeOption(QStringList& args, const QString& name, std::optional<QString>& value) {
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

bool takeCount(QStringList& args, const QString& name, std::optional<int>& count) {
    std::optional<QString> text;
    if (!takeOption(args, name, text))
        return false;
    if (!text)
        return true;
    bool ok = false;
    count = text->toInt(&ok);
    return ok && isAsciiDigits(*text);
}

bool takeTime(QStringList& args, const QString& name, std::optional<QTime>& time) {
    std::optional<QString> text;
    if (!takeOption(args, name, text))
        return false;
    if (text)
        time = ParseMealTime(*text);
    return !text || time->isValid();
}

bool hasOptionWord(const QStringList& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const QString& a) { return a.startsWith(QStringLiteral("--")); });
}

std::optional<int> placeCode(const char* command, const QString& text) {
    const std::optional<QList<MealPlace>> places = LoadMealPlaces();
    if (!places)
        return std::nullopt;
    const std::optional<MealPlace> place = FindMealPlace(*places, text);
    if (!place) {
        QStringList names;
        for (const MealPlace& p : *places)
            names << p.name;
        tellError(command, QStringLiteral("その食事場所はありません（") + names.join(u'、') +
                               QStringLiteral("）。\n何も変更していません。"));
        return std::nullopt;
    }
    return place->code;
}

int stored(const char* command, const QString& problem) {
    if (problem.isEmpty())
        return 0;
    tellError(command, problem + QStringLiteral("\n何も変更していません。"));
    return 1;
}

} // namespace

int itemMealsCommand(const QStringList& args) {
    QStringList words = args;
    std::optional<int> dinners, breakfasts, lunches;
    const bool ok = takeCount(words, QStringLiteral("--dinner"), dinners) &&
                    takeCount(words, QStringLiteral("--breakfast"), breakfasts) &&
                    takeCount(words, QStringLiteral("--lunch"), lunches);
    if (!ok || words.size() != 2 || hasOptionWord(words)) {
        printUsageLine("item-meals KBN ID [--dinner N] [--breakfast N] [--lunch N]");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<StoredItemMeals> item = LoadItemMeals(words[0], words[1]);
    if (!item)
        return 1;
    if (!item->exists)
        return stored("item-meals", QStringLiteral("その区分・IDの利用項目はありません。"));
    ItemMeals meals = item->meals;
    if (dinners || breakfasts || lunches) {
        meals.dinners = dinners.value_or(meals.dinners);
        meals.breakfasts = breakfasts.value_or(meals.breakfasts);
        meals.lunches = lunches.value_or(meals.lunches);
        if (const int failed = stored("item-meals", SaveItemMeals(words[0], words[1], meals)))
            return failed;
    }
    writeText(
        tabSeparatedLine({QStringLiteral("項目"), QStringLiteral("夕食"), QStringLiteral("朝食"),
                          QStringLiteral("昼食"), QStringLiteral("小人向")}) +
        tabSeparatedLine({item->name, QString::number(meals.dinners),
                          QString::number(meals.breakfasts), QString::number(meals.lunches),
                          meals.child ? QStringLiteral("1") : QStringLiteral("0")}));
    return 0;
}

int stayMealsCommand(const QStringList& args) {
    QStringList words = args;
    std::optional<QString> place, note;
    std::optional<QTime> dinner, breakfast, pickUp;
    const bool ok = takeOption(words, QStringLiteral("--place"), place) &&
                    takeOption(words, QStringLiteral("--note"), note) &&
                    takeTime(words, QStringLiteral("--dinner"), dinner) &&
                    takeTime(words, QStringLiteral("--breakfast"), breakfast) &&
                    takeTime(words, QStringLiteral("--pickup"), pickUp);
    const QDate checkIn = words.size() == 2 ? ParseEntryDate(words[1]) : QDate();
    if (!ok || !checkIn.isValid() || hasOptionWord(words)) {
        printUsageLine("stay-meals GUEST CHECKIN [--place P] [--dinner hh:mm] "
                       "[--breakfast hh:mm] [--pickup hh:mm] [--note TEXT]");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    const std::optional<StayKey> stay = stayCheckingIn("stay-meals", words[0], checkIn);
    if (!stay)
        return 1;
    std::optional<StayMealDetails> details = LoadStayMeals(*stay);
    if (!details)
        return 1;
    if (place) {
        const std::optional<int> code =
            place->isEmpty() ? std::optional<int>(0) : placeCode("stay-meals", *place);
        if (!code)
            return 1;
        details->place = *code;
    }
    if (place || note || dinner || breakfast || pickUp) {
        details->note = note.value_or(details->note);
        details->dinner = dinner.value_or(details->dinner);
        details->breakfast = breakfast.value_or(details->breakfast);
        details->pickUp = pickUp.value_or(details->pickUp);
        if (const int failed = stored("stay-meals", SaveStayMeals(*stay, *details)))
            return failed;
    }
    const std::optional<QList<MealPlace>> places = LoadMealPlaces();
    if (!places)
        return 1;
    QString placeName;
    for (const MealPlace& p : *places) {
        if (p.code == details->place)
            placeName = p.name;
    }
    writeText(tabSeparatedLine({QStringLiteral("場所"), placeName}) +
              tabSeparatedLine({QStringLiteral("夕食"), MealTimeText(details->dinner)}) +
              tabSeparatedLine({QStringLiteral("朝食"), MealTimeText(details->breakfast)}) +
              tabSeparatedLine({QStringLiteral("送迎時刻"), MealTimeText(details->pickUp)}) +
              tabSeparatedLine({QStringLiteral("調理場への連絡"), details->note}));
    return 0;
}

int allergyCommand(const QStringList& args) {
    QStringList words = args;
    std::optional<QString> text;
    const bool child = words.removeAll(QStringLiteral("--child-meal")) > 0;
    const bool ok = takeOption(words, QStringLiteral("--text"), text);
    const QDate checkIn = words.size() >= 3 ? ParseEntryDate(words[1]) : QDate();
    if (!ok || !checkIn.isValid() || !isAsciiDigits(words[2]) || hasOptionWord(words)) {
        printUsageLine("allergy GUEST CHECKIN LNO [ALLERGEN...] [--text TEXT] [--child-meal]");
        return 2;
    }
    PersonAllergy allergy;
    allergy.lineNo = words[2].toInt();
    allergy.otherText = text.value_or(QString()).trimmed();
    allergy.childMeal = child;
    for (const QString& word : words.mid(3)) {
        bool isCode = false;
        const int code = word.toInt(&isCode);
        const std::optional<Allergen> allergen = isCode ? AllergenOf(code) : AllergenNamed(word);
        if (!allergen) {
            tellError("allergy",
                      QStringLiteral("「") + word +
                          QStringLiteral("」は特定原材料等の一覧にありません。一覧にないものは "
                                         "--text で書いてください。\n何も変更していません。"));
            return 1;
        }
        allergy.codes.append(allergen->code);
    }
    if (!openCtlSession())
        return 1;
    const std::optional<StayKey> stay = stayCheckingIn("allergy", words[0], checkIn);
    if (!stay)
        return 1;
    return stored("allergy", SavePersonAllergy(*stay, allergy));
}

int mealDefaultsCommand(const QStringList& args) {
    QStringList words = args;
    std::optional<QString> place;
    std::optional<QTime> dinner, breakfast;
    const bool ok = takeOption(words, QStringLiteral("--place"), place) &&
                    takeTime(words, QStringLiteral("--dinner"), dinner) &&
                    takeTime(words, QStringLiteral("--breakfast"), breakfast);
    if (!ok || !words.isEmpty()) {
        printUsageLine("meal-defaults [--dinner hh:mm] [--breakfast hh:mm] [--place P]");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    std::optional<MealDefaults> defaults = LoadMealDefaults();
    if (!defaults)
        return 1;
    if (place) {
        const std::optional<int> code =
            place->isEmpty() ? std::optional<int>(0) : placeCode("meal-defaults", *place);
        if (!code)
            return 1;
        defaults->place = *code;
    }
    if (place || dinner || breakfast) {
        defaults->dinner = dinner.value_or(defaults->dinner);
        defaults->breakfast = breakfast.value_or(defaults->breakfast);
        if (const int failed = stored("meal-defaults", SaveMealDefaults(*defaults)))
            return failed;
    }
    writeText(tabSeparatedLine({QStringLiteral("夕食"), MealTimeText(defaults->dinner)}) +
              tabSeparatedLine({QStringLiteral("朝食"), MealTimeText(defaults->breakfast)}) +
              tabSeparatedLine({QStringLiteral("場所"), QString::number(defaults->place)}));
    return 0;
}

int mealPlacesCommand(const QStringList& args) {
    const QString verb = args.value(0);
    bool codeOk = false;
    const int code = args.value(1).toInt(&codeOk);
    const bool shaped = args.isEmpty() || (verb == u"add" && args.size() == 2) ||
                        (verb == u"rename" && args.size() == 3 && codeOk) ||
                        (verb == u"remove" && args.size() == 2 && codeOk);
    if (!shaped) {
        printUsageLine("meal-places [add NAME | rename CODE NAME | remove CODE]");
        return 2;
    }
    if (!openCtlSession())
        return 1;
    std::optional<QList<MealPlace>> places = LoadMealPlaces();
    if (!places)
        return 1;
    if (!args.isEmpty()) {
        const auto place = std::find_if(places->begin(), places->end(),
                                        [&](const MealPlace& p) { return p.code == code; });
        if (verb != u"add" && place == places->end())
            return stored("meal-places", QStringLiteral("その食事場所はありません。"));
        if (verb == u"add")
            places->append({NextCode(*places), args[1]});
        else if (verb == u"rename")
            place->name = args[2];
        else
            places->erase(place);
        const std::optional<QString> refused = SaveMealPlaces(*places);
        if (!refused)
            return 1;
        if (const int failed = stored("meal-places", *refused))
            return failed;
        places = LoadMealPlaces();
        if (!places)
            return 1;
    }
    QString text = tabSeparatedLine({QStringLiteral("コード"), QStringLiteral("食事場所")});
    for (const MealPlace& place : *places)
        text += tabSeparatedLine({QString::number(place.code), place.name});
    writeText(text);
    return 0;
}

} // namespace kvx::ctl
