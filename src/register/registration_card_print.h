// Printing the registration card of a stay from the register window: one sheet through the
// card template on the default printer (or into the output folder without one).
#pragma once

#include "keys/stay_key.h"

class QWidget;

namespace kvx {

// False when nothing was printed (the user was told why).
bool PrintRegistrationCard(const StayKey& stay, QWidget* parent);

} // namespace kvx
