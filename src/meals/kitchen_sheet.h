// The kitchen's sheet of a day (調理場連絡表): the morning's breakfasts (of the previous
// night's stays), the day's lunches (day use) and the evening's dinners, one line per stay —
// room, name, adults' and children's meals, plan, time, place, each person's allergies and the
// note — grouped by time, then totals per plan, time and place. Read afresh at every print:
// a stay changed since shows as it is now. kvxctl print meals shows its rows; the print menu
// prints it.
#pragma once

#include "meals/meal_count.h"
#include "meals/sheet_rows.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>
#include <optional>

namespace kvx {

class NewWorkbook;

// A person of the party the kitchen must know about.
struct KitchenPerson {
    QString name;
    QString allergies;      // the list's names, then the free text; "" for none
    bool childMeal = false; // お子様食
    // The register's line no longer holds the person the entry was made for: the entry
    // prints with the name it was made for, to be checked.
    bool recheck = false;
};

// Meals for adults and for children.
struct MealSplit {
    qint64 adults = 0;
    qint64 children = 0;
    qint64 total() const { return adults + children; }
    void add(const MealSplit& other) {
        adults += other.adults;
        children += other.children;
    }
};

struct KitchenStay {
    QString guestId;
    QString guestName;
    QString roomId; // sorts the lines of a time
    QString room;
    QTime time;
    QString place;
    MealSplit meals;
    MealSplit party; // the stay's persons, to show a party whose meals do not match it
    QMap<QString, MealSplit> plans; // meals per plan (the charge item's name)
    bool countOnly = false;         // no register lines: 人数のみ
    QList<KitchenPerson> persons;
    QString note;
};

struct KitchenMeal {
    Meal meal = Meal::Dinner;
    QList<KitchenStay> stays; // by time, room and guest
};

struct KitchenSheet {
    QDate day;
    QList<KitchenMeal> meals; // breakfast, lunch, dinner; only those served
};

// nullopt when a query failed (the session has told the user why).
std::optional<KitchenSheet> loadKitchenSheet(QDate day);

// The rows: per meal a title, the headings 時刻, 部屋, お名前, 大人, 子供, プラン, 場所,
// アレルギー・お子様食, 調理場への連絡, a line per stay and under it one emphasised line per
// person with an allergy (a line per person with only a child's meal); then 集計 with a row
// per meal and plan, time and place. A day without meals says so.
QList<SheetRow> kitchenSheetRows(const KitchenSheet& sheet);

// The rows on A4 landscape pages one page wide, the day in the page header.
void FillMealsBook(NewWorkbook& book, const KitchenSheet& sheet);

} // namespace kvx
