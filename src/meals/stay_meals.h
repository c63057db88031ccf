// What the kitchen is told about one stay (T_KVX_SYOKUJI): the place, the dinner and
// breakfast times, the pick-up time and a note. What is not set reads from the inn's defaults
// where the sheets print. Each person's allergies are the register's (register/person_allergies.h).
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

// The stay's details (all unset without a row); nullopt when a query failed.
std::optional<StayMealDetails> LoadStayMeals(const StayKey& stay);
// The details of every stay covering `day` (check-in on or before, check-out on or after).
std::optional<QHash<StayKey, StayMealDetails>> StayMealsCovering(QDate day);
// "" when stored, else why not (nothing written): a stay that is not there, a place not in
// the list, a note too long.
QString SaveStayMeals(const StayKey& stay, const StayMealDetails& details);

} // namespace kvx
