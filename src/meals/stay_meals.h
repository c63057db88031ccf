// What the kitchen is told about one stay (T_KVX_SYOKUJI): the place, the dinner and
// breakfast times, the pick-up time and a note; and about each person of its register
// (T_KVX_ARERUGI, keyed by the register line): allergies from the labelling list, free text
// and a child's meal. What is not set reads from the inn's defaults where the sheets print.
#pragma once

#include "keys/stay_key.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace kvx {

// A note for the kitchen holds at most this many characters.
constexpr int kMostMealNoteLength = 200;

struct StayMealDetails {
    int place = 0; // 0: the inn's default
    QTime dinner;  // invalid: the inn's default
    QTime breakfast;
    QTime pickUp; // 送迎 time; invalid: none set
    QString note;
};

struct PersonAllergy {
    int lineNo = 0;    // LNO of the register line
    QList<int> codes;  // of Allergens()
    QString otherText; // what the list does not name
    bool childMeal = false;
    QString name; // the register line's name when entered
    bool empty() const { return codes.isEmpty() && otherText.trimmed().isEmpty() && !childMeal; }
};

// The stay's details (all unset without a row); nullopt when a query failed.
std::optional<StayMealDetails> LoadStayMeals(const StayKey& stay);
// The details of every stay covering `day` (check-in on or before, check-out on or after).
std::optional<QHash<StayKey, StayMealDetails>> StayMealsCovering(QDate day);
// "" when stored, else why not (nothing written): a stay that is not there, a place not in
// the list, a note too long.
QString SaveStayMeals(const StayKey& stay, const StayMealDetails& details);

// The stay's persons' allergies by line; nullopt when a query failed.
std::optional<QList<PersonAllergy>> LoadStayAllergies(const StayKey& stay);
// The persons' allergies of every stay covering `day`, by stay.
std::optional<QHash<StayKey, QList<PersonAllergy>>> AllergiesCovering(QDate day);
// Stores one person's entry (an empty one removes it) on register line `allergy.lineNo`,
// taking that line's name; "" when stored, else why not (nothing written).
QString SavePersonAllergy(const StayKey& stay, const PersonAllergy& allergy);

} // namespace kvx
