// The question asked when a stay that has begun is saved while its register lacks something
// the law asks for. Yes (preselected) goes back to complete it; No saves it as it is.
#pragma once

#include "register/register_person.h"

namespace kvx {

enum class RegisterAnswer { Complete, GoBack, LeaveAsIs };

// Complete without asking when nothing is missing.
RegisterAnswer AskToCompleteRegister(const QList<RegisterPerson>& persons, int partySize);

} // namespace kvx
