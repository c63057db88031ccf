// What the kitchen is told about each person of a stay's register (T_KVX_ARERUGI, keyed by
// the register line): allergies from the labelling list, free text and a child's meal.
#pragma once

#include "keys/stay_key.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace kvx {

// The free text of a person's allergies holds at most this many characters.
constexpr int kMostAllergyTextLength = 200;

struct PersonAllergy {
    int lineNo = 0;    // LNO of the register line
    QList<int> codes;  // of Allergens()
    QString otherText; // what the list does not name
    bool childMeal = false;
    QString name; // the register line's name when entered

    bool empty() const { return codes.isEmpty() && otherText.trimmed().isEmpty() && !childMeal; }
};

// The stay's persons' allergies by line; nullopt when a query failed.
std::optional<QList<PersonAllergy>> LoadStayAllergies(const StayKey& stay);

// The persons' allergies of every stay covering `day`, by stay.
std::optional<QHash<StayKey, QList<PersonAllergy>>> AllergiesCovering(QDate day);

// Stores one person's entry (an empty one removes it) on register line `allergy.lineNo`,
// taking that line's name; "" when stored, else why not (nothing written).
QString SavePersonAllergy(const StayKey& stay, const PersonAllergy& allergy);

} // namespace kvx
