// kvxctl's twins of what the kitchen's windows set: the meals of a charge item, a stay's meal
// details, a person's allergies and the inn's default meal times. Each without options shows
// what is stored. A bad argument exits 2 with the usage line; what cannot be stored exits 1
// with the reason on standard error ("kvxctl COMMAND: …") and changes nothing.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// item-meals KBN ID [--dinner N] [--breakfast N] [--lunch N]: the meals one unit brings.
int itemMealsCommand(const QStringList& args);
// stay-meals GUEST CHECKIN [--place P] [--dinner hh:mm] [--breakfast hh:mm] [--pickup hh:mm]
// [--note TEXT]: the stay's place, times, pick-up time and note for the kitchen.
int stayMealsCommand(const QStringList& args);
// allergy GUEST CHECKIN LNO [ALLERGEN...] [--text TEXT] [--child-meal]: the allergies of the
// register's line LNO, by name or code of the list; none of them removes the entry.
int allergyCommand(const QStringList& args);
// meal-defaults [--dinner hh:mm] [--breakfast hh:mm] [--place P]: the inn's defaults.
int mealDefaultsCommand(const QStringList& args);
// meal-places [add NAME | rename CODE NAME | remove CODE]: the places meals are served in,
// listed after any change; a place a stay or the defaults name is not removed.
int mealPlacesCommand(const QStringList& args);

} // namespace kvx::ctl
